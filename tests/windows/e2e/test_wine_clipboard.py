# SPDX-License-Identifier: MIT
"""The X11 tests of tests/e2e/test_clipboard.py, run on chromabox.exe under Wine."""

import unittest

import test_clipboard
import wine_harness


class WineClipboardTest(wine_harness.WineTestCase, test_clipboard.ClipboardTest):
    pass


if __name__ == "__main__":
    unittest.main()
