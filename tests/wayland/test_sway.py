# SPDX-License-Identifier: MIT
"""The window's behaviour on sway, on Qt's Wayland platform: what the X11 end-to-end tests check
for the clipboard, the focus order, the fixed size and the ways out, with a virtual keyboard and
pointer and the Wayland clipboard."""

import os
import subprocess
import unittest

from sway_harness import APP_ID, CLIENT_H, CLIENT_W, TITLE, SwayTestCase, end_process, poll
from test_clipboard import P1, P3, clicks_into_boxes, shift_tab_at_start, tab_and_shift_tab_cycle

from harness import BOX_YELLOW, DATA, HEADER_BLUE, WINDOW_TAN, checked_options, close_to, code_box_rect, read_bytes

THREE = {"Chromabox.ini": os.path.join(DATA, "three.ini")}


class SwayClipboardTest(SwayTestCase):

    def three(self):
        return self.launch(THREE)

    def away_and_back(self, app, come_back, copied):
        """Switches to another program, which copies something; comes back with come_back() and
        checks that `copied` (None: nothing) is what Chromabox then put on the clipboard."""
        other = self.other_program(app)
        if copied is None:
            self.expect_no_copy(app, come_back, "on coming back to the window")
        else:
            self.expect_copy(app, come_back, copied, "on coming back to the window")
        poll(lambda: (self.sway.focused() or {}).get("pid") == app.proc.pid, 10, what="Chromabox to be focused")
        end_process(other)

    def focus(self, app):
        return lambda: self.sway.command(app.criteria(), "focus")

    def test_clipboard_kept_at_start(self):
        self.clipboard.own("held before Chromabox started")
        app = self.three()
        app.barrier()
        self.assertEqual(self.clipboard.text(), "held before Chromabox started")
        self.assertTrue(self.clipboard.sentinel_owns())

    def test_clicks_into_boxes(self):
        clicks_into_boxes(self, self.three())

    def test_tab_and_shift_tab_cycle(self):
        tab_and_shift_tab_cycle(self, self.three())

    def test_shift_tab_at_start_goes_to_the_last_option(self):
        shift_tab_at_start(self, self.three())

    def test_activation_copies_the_focused_box_again(self):
        app = self.three()
        self.expect_copy(app, lambda: app.click_box(2), P1[1], "a click into box 2")
        # Back through the compositor (as from a task bar or Alt+Tab): no input reaches the window.
        self.away_and_back(app, self.focus(app), P1[1])
        self.expect_no_copy(app, lambda: app.click_box(2), "a click into box 2, which has the focus")
        # Coming back by a click into another box copies that box.
        self.away_and_back(app, lambda: app.click_box(4), P1[3])
        # Coming back by a click on the band leaves the focus in box 4, which gains it again.
        self.away_and_back(app, lambda: app.click(300, 10), P1[3])
        self.expect_copy(app, lambda: app.key("Tab"), P1[4], "Tab on to box 5")
        self.assertNotIn("Rejecting set_selection", self.rejections())

    def test_activation_without_a_focused_box_copies_nothing(self):
        app = self.three()
        self.away_and_back(app, self.focus(app), None)
        self.expect_copy(app, lambda: app.key("Tab"), P1[0], "Tab after coming back")
        self.expect_no_copy(app, lambda: app.click_button(">"), "a click on >")
        self.away_and_back(app, self.focus(app), None)
        self.expect_no_copy(app, lambda: app.key("Tab"), "Tab from > to >|")
        self.expect_no_copy(app, lambda: app.key("space"), "Space on >|")
        self.expect_copy(app, lambda: app.key(*["shift+Tab"] * 4), P3[4], "Shift+Tab from >| back to box 5")

    def test_activation_copies_again_on_each_wayland_platform_name(self):
        # Qt's Wayland platform answers to "wayland-egl" as well: the program's own clipboard must
        # not depend on which name started it.
        for platform in ("wayland", "wayland-egl"):
            with self.subTest(platform=platform):
                app = self.launch(THREE, platform=platform)
                self.expect_copy(app, lambda: app.click_box(2), P1[1], "a click into box 2")
                self.away_and_back(app, self.focus(app), P1[1])
                self.assertNotIn("Rejecting set_selection", self.rejections())
                app.click_button("Quit")
                self.assert_clean_exit(app)

    def test_a_paste_longer_than_a_pipe_is_served_whole(self):
        # 25,000 euro signs: 75,000 bytes in UTF-8, more than a pipe takes at once, so the text
        # goes out in several writes while the window goes on.
        code = "\u20ac" * 25000
        listed = os.path.join(self.tmp, "long.ini")
        with open(listed, "wb") as f:
            f.write(("\ufeffName1 = Long\nHexString1 = " + code + ",112233\n").encode())
        app = self.launch({"Chromabox.ini": listed})
        app.click_button("Display HTML Hex")
        self.expect_copy(app, lambda: app.key("Tab"), code, "Tab from Display HTML Hex to box 1")
        app.barrier()
        self.assertTrue(app.running(), f"Chromabox ended with {app.proc.returncode}:\n{app.output()[-3000:]}")
        rows = [
            # how the text is pasted, what the paster gets
            ("read to the end", ["wl-paste", "--no-newline"], code.encode()),
            ("reader gone after one byte", ["sh", "-c", "wl-paste --no-newline | head -c 1"], code.encode()[:1]),
            ("read to the end again", ["wl-paste", "--no-newline"], code.encode()),
        ]
        for how, argv, expected in rows:
            with self.subTest(paste=how):
                result = subprocess.run(argv, env=self.sway.tool_env(), stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=10)
                self.assertEqual(len(result.stdout), len(expected), f"Chromabox's output:\n{app.output()[-2000:]}")
                self.assertEqual(result.stdout, expected)
                app.barrier()
                self.assertTrue(app.running(), f"Chromabox ended with {app.proc.returncode}")
        self.expect_copy(app, lambda: app.click_box(2), "112233", "a click into box 2")
        app.click_button("Quit")
        self.assert_clean_exit(app)

    def test_text_is_offered_as_each_plain_text_type(self):
        app = self.three()
        self.expect_copy(app, lambda: app.click_box(3), P1[2], "a click into box 3")
        types = self.clipboard.types()
        rows = [
            # type a program asks for, bytes it gets
            ("text/plain;charset=utf-8", P1[2].encode()),
            ("text/plain", P1[2].encode()),
            ("UTF8_STRING", P1[2].encode()),
            ("TEXT", P1[2].encode()),
            ("STRING", P1[2].encode("latin-1")),
        ]
        for mime, expected in rows:
            with self.subTest(mime=mime):
                self.assertIn(mime, types)
                self.assertEqual(self.clipboard.read(mime), expected)
        # Many pastes, one after another, are all served.
        for _ in range(20):
            self.assertEqual(self.clipboard.read(), P1[2].encode())


class SwayWindowTest(SwayTestCase):

    def test_title_app_id_size_and_colours(self):
        app = self.launch(self.examples())
        view = app.view()
        self.assertEqual(view["name"], TITLE)
        self.assertEqual(view["app_id"], APP_ID)
        self.assertEqual(view["shell"], "xdg_shell")
        # A window of one fixed size floats on sway, placed by the compositor.
        self.assertEqual(view["type"], "floating_con")
        self.assertEqual((view["rect"]["width"], view["rect"]["height"]), (CLIENT_W, CLIENT_H))
        self.assertEqual((view["geometry"]["width"], view["geometry"]["height"]), (CLIENT_W, CLIENT_H))
        shot = app.stable_screenshot()
        self.assertEqual((shot.width, shot.height), (CLIENT_W, CLIENT_H))
        for x, y in ((2, 2), (645, 30)):
            self.assertTrue(close_to(shot.pixel(x, y), HEADER_BLUE), f"band at ({x}, {y}): {shot.pixel(x, y)}")
        for x, y in ((5, 100), (645, 445)):
            self.assertTrue(close_to(shot.pixel(x, y), WINDOW_TAN), f"window at ({x}, {y}): {shot.pixel(x, y)}")
        bx, by, _, _ = code_box_rect(1)
        self.assertTrue(close_to(shot.pixel(bx + 3, by + 3), BOX_YELLOW), "code box 1")
        self.assertTrue(close_to(shot.pixel(85, 215), (0x8C, 0x3B, 0x1F)), "swatch 1 of the first example")
        self.assertEqual(checked_options(shot), ["Display RGB()"])
        app.click_button("Display HTML Hex")
        app.park()
        poll(lambda: checked_options(app.stable_screenshot()) == ["Display HTML Hex"], 10, what="HTML Hex checked")

    def test_fixed_size_under_resize_requests(self):
        app = self.launch(self.examples())
        before = app.stable_screenshot()
        for command in ("resize set 900 700", "resize grow width 200 px", "fullscreen enable", "fullscreen disable",
                        "floating disable", "floating enable"):
            with self.subTest(command=command):
                self.sway.command(app.criteria(), command)
                app.barrier()
                view = app.view()
                self.assertEqual((view["geometry"]["width"], view["geometry"]["height"]), (CLIENT_W, CLIENT_H),
                                 f"the window's own size after {command}")
        self.sway.command(app.criteria(), "move position center")
        poll(lambda: (app.view()["rect"]["width"], app.view()["rect"]["height"]) == (CLIENT_W, CLIENT_H), 10,
             what="the window back at its size")
        app.origin = (app.view()["rect"]["x"], app.view()["rect"]["y"])
        app.park()
        self.assertEqual(app.stable_screenshot(), before, "the window looks as before")

    def test_ways_out_end_with_exit_code_0_and_leave_the_list_alone(self):
        rows = [
            # how, what is done
            ("close request", lambda app: self.sway.command(app.criteria(), "kill")),
            ("Quit", lambda app: app.click_button("Quit")),
            ("Tab to Quit and Space", lambda app: app.key(*["shift+Tab"] * 4, "space")),
        ]
        for how, action in rows:
            with self.subTest(how=how):
                app = self.chromabox(self.examples())
                listed = os.path.join(app.workdir, "Chromabox.ini")
                os.utime(listed, ns=(1_000_000_000_000_000_000, 1_000_000_000_000_000_000))
                content, mtime = read_bytes(listed), os.stat(listed).st_mtime_ns
                app.launch()
                app.key("Tab")
                action(app)
                self.assert_clean_exit(app)
                self.assertEqual(read_bytes(listed), content)
                self.assertEqual(os.stat(listed).st_mtime_ns, mtime)
                self.assertEqual(sorted(os.listdir(app.workdir)), ["Chromabox.ini", "Palette Logo.png"])

    def test_ways_out_end_when_the_event_thread_wakes_late(self):
        # Qt reads the connection in a thread that the main thread wakes whenever it has prepared
        # a read for it. Quitting before that thread has run once left the program hanging on its
        # way out, now and then; the preloaded helper makes the thread that late on every way out
        # (late_event_thread.cpp). Twice each: on the close request the helper was seen to miss
        # that moment in about one run of ten.
        late = os.environ.get("CHROMABOX_LATE_EVENT_THREAD")
        if not late:
            self.skipTest("CHROMABOX_LATE_EVENT_THREAD names no helper (tests/CMakeLists.txt builds it)")
        rows = [
            # how, what is done
            ("close request", lambda app: self.sway.command(app.criteria(), "kill")),
            ("Quit", lambda app: app.click_button("Quit")),
        ]
        for how, action in rows:
            with self.subTest(how=how):
                for _ in range(2):
                    app = self.chromabox(self.examples())
                    app.preload = [late]
                    app.launch()
                    action(app)
                    # The helper alone makes the way out a second longer.
                    self.assert_clean_exit(app, timeout=10)


if __name__ == "__main__":
    unittest.main()
