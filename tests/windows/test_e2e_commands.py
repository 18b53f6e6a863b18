# SPDX-License-Identifier: MIT
"""The X11 tests of tests/e2e/test_commands.py, run on chromabox.exe under Wine."""

import unittest

import e2e_harness  # first: it puts tests/e2e on the path
import test_commands


class WineCommandsTest(e2e_harness.WineTestCase, test_commands.CommandsTest):
    pass


cannot_run = e2e_harness.cannot_run


if __name__ == "__main__":
    unittest.main()
