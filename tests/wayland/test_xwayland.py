# SPDX-License-Identifier: MIT
"""The X11 build path under a Wayland session: Chromabox on Qt's xcb platform on sway's Xwayland,
with input through the compositor and the clipboard read on the Wayland side (wl-paste), where
Xwayland passes the X11 selection on."""

import subprocess
import time
import unittest

from sway_harness import CLIENT_H, CLIENT_W, TITLE, SwayTestCase, end_process, poll
from test_clipboard import P1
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

        # Another program takes the focus and copies; coming back copies box 2 again.
        other = subprocess.Popen(["weston-flower"], env=self.sway.tool_env(), stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        self.addCleanup(end_process, other)
        poll(lambda: (self.sway.focused() or {}).get("pid") == other.pid, 10, what="the other window to take the focus")
        # Qt's xcb backend ignores an absence shorter than a few hundred milliseconds.
        time.sleep(1.0)
        self.expect_copy(app, lambda: self.sway.command(app.criteria(), "focus"), P1[1], "on coming back")
        end_process(other)
        self.sway.command(app.criteria(), "kill")
        self.assert_clean_exit(app)


if __name__ == "__main__":
    unittest.main()
