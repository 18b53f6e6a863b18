# SPDX-License-Identifier: MIT
"""The X11 tests of tests/e2e/test_clipboard.py, run on chromabox.exe under Wine."""

import subprocess
import unittest

import e2e_harness  # first: it puts tests/e2e on the path
import test_clipboard
import wine_harness as wh
from harness import checked_options, end_process, poll


class WineClipboardTest(e2e_harness.WineTestCase, test_clipboard.ClipboardTest):

    def test_clipboard_held_by_another_program(self):
        """While another program holds the clipboard open, a click into a box copies nothing and
        says nothing; once it lets go, the next box copies again."""
        P1 = test_clipboard.P1
        app = self.three()
        holder = subprocess.Popen(["wine", wh.built("hold_clipboard.exe")], env=self.prefix.env(self.display),
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  start_new_session=True)
        self.addCleanup(end_process, holder)
        self.addCleanup(holder.stdout.close)
        self.assertEqual(holder.stdout.readline(), b"ready\n", "hold_clipboard.exe holds the clipboard")
        visible = lambda: sorted(self.display.run(["xdotool", "search", "--onlyvisible", "--name", ".*"],  # noqa: E731
                                                  check=False).split())
        windows = visible()
        self.expect_no_copy(app, lambda: app.click_box(2), "a click into box 2 while the clipboard is held")
        self.assertEqual(visible(), windows, "no window came or went")
        holder.stdin.close()
        self.assertEqual(holder.wait(20), 0)
        self.expect_copy(app, lambda: app.click_box(3), P1[2], "a click into box 3 once the clipboard is free")

    def test_arrow_keys_among_the_option_buttons(self):
        """The arrow keys move the focus among the option buttons and check the one they reach, as
        in any Windows dialog; that shows the codes in its format and copies nothing."""
        app = self.three()
        self.expect_no_copy(app, lambda: app.key("shift+Tab", "shift+Tab", "shift+Tab"), "Shift+Tab to Display RGB()")
        self.expect_no_copy(app, lambda: app.key("Down"), "Down to Display PB Hex")
        self.assertEqual(checked_options(app.stable_screenshot()), ["Display PB Hex"])
        self.expect_copy(app, lambda: app.click_box(1), "$33AAFF", "box 1 in the PB Hex format")
        self.expect_no_copy(app, lambda: app.key(*["shift+Tab"] * 3, "Down", "Down"), "Down twice from Display RGB()")
        self.assertEqual(checked_options(app.stable_screenshot()), ["Display HTML Hex"])
        self.expect_copy(app, lambda: app.click_box(1), "FFAA33", "box 1 in the HTML Hex format")

    def test_restoring_from_minimised_copies_the_focused_box_again(self):
        P1 = test_clipboard.P1
        app = self.three()
        self.expect_copy(app, lambda: app.click_box(2), P1[1], "a click into box 2")
        self.display.run(["xdotool", "windowminimize", str(app.window)])
        poll(lambda: not self.display.is_viewable(app.window), 10, what="the window to be minimised")
        self.expect_copy(app, lambda: self.display.activate(app.window), P1[1], "on restoring the window")
        poll(lambda: self.display.is_viewable(app.window), 10, what="the window to be restored")
        self.expect_no_copy(app, lambda: app.click_box(2), "a click into box 2, which has the focus")


cannot_run = e2e_harness.cannot_run


if __name__ == "__main__":
    unittest.main()
