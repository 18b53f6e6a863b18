# SPDX-License-Identifier: MIT
"""The X11 tests of tests/e2e/test_startup.py, run on chromabox.exe under Wine."""

import unittest

import test_startup
import wine_harness


class WineStartupTest(wine_harness.WineTestCase, test_startup.StartupTest):
    pass


if __name__ == "__main__":
    unittest.main()
