# SPDX-License-Identifier: MIT
"""The X11 tests of tests/e2e/test_startup.py, run on chromabox.exe under Wine."""

import unittest

import e2e_harness  # first: it puts tests/e2e on the path
import test_startup


class WineStartupTest(e2e_harness.WineTestCase, test_startup.StartupTest):
    pass


cannot_run = e2e_harness.cannot_run


if __name__ == "__main__":
    unittest.main()
