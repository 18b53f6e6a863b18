# SPDX-License-Identifier: MIT
"""The window itself under Wine: the X11 tests of tests/e2e/test_window.py, run on chromabox.exe."""

import unittest

import e2e_harness  # first: it puts tests/e2e on the path
import test_window
from harness import HINT_TEXT, NAME_LABEL, code_box_rect, swatch_rect


def outside(shot, rect):
    """The screenshot's pixels outside `rect`, in rows: what a focused box's blinking caret leaves
    alone."""
    x, y, w, h = rect
    return (shot.crop(0, 0, shot.width, y).data, shot.crop(0, y, x, h).data,
            shot.crop(x + w, y, shot.width - x - w, h).data, shot.crop(0, y + h, shot.width, shot.height - y - h).data)


class WineWindowTest(e2e_harness.WineTestCase, test_window.WindowTest):

    def test_program_icon(self):
        # The window class's icon, from the program's resources, is what Wine gives the window
        # manager for the title bar and the task switcher.
        app = self.launch(self.examples())
        icons = self.display.prop(app.window, "_NET_WM_ICON")
        self.assertRegex(icons, r"Icon \((16|32|48|64) x \1\)")

    def test_passive_controls_ignore_clicks(self):
        # As on X11, except that a focused read-only edit control shows Windows' blinking caret,
        # so the focused box itself is left out of the before-and-after comparison.
        app = self.launch(self.examples())
        self.assertEqual(self.read_box(app, 2), "RGB(217, 130, 043)")
        before = outside(app.stable_screenshot(), code_box_rect(2))

        def centre(rect):
            return rect[0] + rect[2] // 2, rect[1] + rect[3] // 2

        spots = [("band", (620, 8)), ("logo", (30, 20)), ("title", (200, 30)), ("name", centre(NAME_LABEL)),
                 ("swatch 1", centre(swatch_rect(1))), ("swatch 5", (565, 250)), ("hint caption", (152, 346)),
                 ("hint text", centre(HINT_TEXT)), ("window", (640, 440))]
        for name, (x, y) in spots:
            self.expect_no_copy(app, lambda: app.click(x, y), f"after a click on the {name}")
        self.assertEqual(outside(app.stable_screenshot(), code_box_rect(2)), before)
        self.expect_no_copy(app, lambda: app.click_box(2), "after a click into box 2 that kept the focus")
        self.expect_copy(app, lambda: app.key("Tab"), "RGB(242, 193, 078)", "Tab from box 2")


cannot_run = e2e_harness.cannot_run


if __name__ == "__main__":
    unittest.main()
