# SPDX-License-Identifier: MIT
"""The X11 tests of tests/e2e/test_palettes.py, run on chromabox.exe under Wine."""

import unittest

import test_palettes
import wine_harness


class WinePaletteTest(wine_harness.WineTestCase, test_palettes.PaletteTest):
    pass


if __name__ == "__main__":
    unittest.main()
