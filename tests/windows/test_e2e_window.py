# SPDX-License-Identifier: MIT
"""The window itself under Wine: the X11 tests of tests/e2e/test_window.py, run on chromabox.exe."""

import unittest

import e2e_harness  # first: it puts tests/e2e on the path
import test_window


class WineWindowTest(e2e_harness.WineTestCase, test_window.WindowTest):

    def test_program_icon(self):
        # The window class's icon, from the program's resources, is what Wine gives the window
        # manager for the title bar and the task switcher.
        app = self.launch(self.examples())
        icons = self.display.prop(app.window, "_NET_WM_ICON")
        self.assertRegex(icons, r"Icon \((16|32|48|64) x \1\)")


cannot_run = e2e_harness.cannot_run


if __name__ == "__main__":
    unittest.main()
