# SPDX-License-Identifier: MIT
"""chromabox.exe at 150 % (144 dots per inch, Windows' LogPixels): the client area, every box and
every font scale by 144 / 96, and the window still works where its controls now stand. With
CHROMABOX_SCREENSHOTS set to a folder, the window's picture at 96 and 144 dots per inch is saved
there for a person to look at."""

import os
import unittest

import e2e_harness  # first: it puts tests/e2e on the path
from harness import BOX_YELLOW, HEADER_BLUE, WINDOW_TAN, hex_colour, rgb_text

AUTUMN = ["8C3B1F", "D9822B", "F2C14E", "6B7F3A", "3E2A1E"]


def scaled(value, dpi):
    return (value * dpi + 48) // 96


class DpiTests:
    """The same checks at the class's `dpi`."""

    def test_window_scales_with_the_dpi(self):
        dpi = self.dpi or 96
        s = lambda v: scaled(v, dpi)  # noqa: E731
        app = self.launch(self.examples())
        self.assertEqual(self.display.geometry(app.window)[2:], (s(650), s(450)), "client area")
        shot = app.stable_screenshot()
        folder = os.environ.get("CHROMABOX_SCREENSHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            shot.save_png(os.path.join(folder, f"chromabox-{dpi}dpi.png"))
        for x, y in ((2, 2), (645, 30), (620, 57)):
            self.assert_colour(shot, s(x), s(y), HEADER_BLUE, "header band")
        self.assert_colour(shot, s(5), s(62), WINDOW_TAN, "window under the band")
        self.assert_colour(shot, s(645), s(445), WINDOW_TAN, "window background")
        for k, code in enumerate(AUTUMN):
            x = s(30 + 120 * k)
            self.assert_colour(shot, x + s(55), s(215), hex_colour(code), f"swatch {k + 1}")
            self.assert_colour(shot, x + 3, s(315) + 3, BOX_YELLOW, f"code box {k + 1}")
        # The title's letters reach as far down as the em height at this DPI lets them: the
        # lowest row of white in the title's box grows with the font.
        white_rows = [y for y in range(s(5), s(55)) for x in range(s(90), s(360)) if shot.pixel(x, y) == (255, 255, 255)]
        self.assertGreater(max(white_rows) - min(white_rows), s(20), "the title's letters are scaled")
        self.expect_copy(app, lambda: app.click(s(30 + 120 * 2 + 55), s(315 + 9)), rgb_text(AUTUMN[2]),
                         "a click into box 3")
        self.expect_copy(app, lambda: app.key("Tab"), rgb_text(AUTUMN[3]), "Tab to box 4")
        app.click(s(560 + 15), s(360 + 15))  # ">"
        self.expect_copy(app, lambda: app.click(s(30 + 55), s(315 + 9)), rgb_text("0B3C5D"),
                         "box 1 of the second palette")
        app.click(s(500 + 60), s(400 + 17))  # "Quit"
        self.assert_clean_exit(app)


class Wine96DpiTest(DpiTests, e2e_harness.WineTestCase):
    dpi = None


class Wine144DpiTest(DpiTests, e2e_harness.WineTestCase):
    dpi = 144


cannot_run = e2e_harness.cannot_run


if __name__ == "__main__":
    unittest.main()
