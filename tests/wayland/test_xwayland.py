# SPDX-License-Identifier: MIT
"""The X11 build path under a Wayland session: Chromabox on Qt's xcb platform on sway's Xwayland,
with input through the compositor and the clipboard read on the Wayland side (wl-paste), where
Xwayland passes the X11 selection on."""

import unittest

from sway_harness import CLIENT_H, CLIENT_W, TITLE, SwayTestCase
from test_clipboard import P1, clicks_into_boxes, tab_and_shift_tab_cycle
from test_sway import THREE


class XwaylandTest(SwayTestCase):

    xwayland = True

    def three(self):
        return self.launch(THREE, platform="xcb")

    def test_window_on_xwayland(self):
        app = self.three()
        view = app.view()
        self.assertEqual(view["shell"], "xwayland")
        self.assertEqual(view["name"], TITLE)
        self.assertEqual((view["rect"]["width"], view["rect"]["height"]), (CLIENT_W, CLIENT_H))
        shot = app.stable_screenshot()
        self.assertEqual((shot.width, shot.height), (CLIENT_W, CLIENT_H))
        self.sway.command(app.criteria(), "kill")
        self.assert_clean_exit(app)

    def test_focus_copies(self):
        self.clipboard.own("held before Chromabox started")
        app = self.three()
        app.barrier()
        self.assertTrue(self.clipboard.sentinel_owns(), "nothing is copied at start")
        self.expect_copy(app, lambda: app.key("Tab"), P1[0], "Tab at start")
        self.expect_copy(app, lambda: app.click_box(3), P1[2], "a click into box 3")
        self.expect_no_copy(app, lambda: app.click_box(3), "a click into box 3, which has the focus")
        self.expect_copy(app, lambda: app.key("shift+Tab"), P1[1], "Shift+Tab to box 2")

        # Coming back after another program copied is not checked here: at that moment sway's
        # Xwayland hands the Wayland clipboard to X11 and the program copies box 2, both on the
        # same focus change, and the later of the two wins (the program lost in about one run in
        # three under load). Natively on Wayland, test_sway checks it.
        self.sway.command(app.criteria(), "kill")
        self.assert_clean_exit(app)

    def test_tab_and_shift_tab_cycle(self):
        tab_and_shift_tab_cycle(self, self.three())

    def test_clicks_into_boxes_and_quit(self):
        app = self.three()
        clicks_into_boxes(self, app)
        app.click_button("Quit")
        self.assert_clean_exit(app)


if __name__ == "__main__":
    unittest.main()
