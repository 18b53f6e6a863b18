# SPDX-License-Identifier: MIT
"""The X11 tests of tests/e2e/test_palettes.py, run on chromabox.exe under Wine."""

import unittest

import e2e_harness  # first: it puts tests/e2e on the path
import test_palettes


class WinePaletteTest(e2e_harness.WineTestCase, test_palettes.PaletteTest):
    pass


cannot_run = e2e_harness.cannot_run


if __name__ == "__main__":
    unittest.main()
