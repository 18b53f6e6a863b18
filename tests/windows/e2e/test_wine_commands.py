# SPDX-License-Identifier: MIT
"""The X11 tests of tests/e2e/test_commands.py, run on chromabox.exe under Wine."""

import unittest

import test_commands
import wine_harness


class WineCommandsTest(wine_harness.WineTestCase, test_commands.CommandsTest):
    pass


if __name__ == "__main__":
    unittest.main()
