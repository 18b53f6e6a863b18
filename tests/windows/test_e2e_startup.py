# SPDX-License-Identifier: MIT
"""The X11 tests of tests/e2e/test_startup.py, run on chromabox.exe under Wine, and a list file that
another Windows program holds open without sharing it for reading."""

import os
import subprocess
import unittest

import e2e_harness  # first: it puts tests/e2e on the path
import test_startup
import wine_harness as wh
from harness import end_process, fixture, poll, read_bytes

INITIAL_CODE = test_startup.INITIAL_CODE
LIST_MESSAGE = test_startup.LIST_MESSAGE


class WineStartupTest(e2e_harness.WineTestCase, test_startup.StartupTest):

    def test_termination_while_the_message_is_open_ends_the_program(self):
        # SIGTERM and SIGINT are how a Linux session or terminal ends a program. A Windows program
        # never sees them: a signal to the wine process kills the process outright, and Windows ends
        # a session through WM_QUERYENDSESSION and WM_ENDSESSION instead.
        self.skipTest("POSIX termination signals do not reach a Windows program")

    def assert_marked_modal(self, box):
        # Wine does not set _NET_WM_STATE_MODAL: a Windows message box is modal by disabling its
        # owner, which the test's click on Quit while the box is up shows.
        pass

    def ok_of_message(self, box):
        # Return presses a Windows message box's default button, its only one: OK.
        return lambda: self.display.key("Return")

    def test_list_held_without_read_sharing(self):
        """Another program holds the list open for reading and shares it with nobody: opening it
        fails with a sharing violation, which is reported as any list that cannot be read; the
        file is left as it was."""
        app = self.chromabox({"Chromabox.ini": fixture("three.ini")})
        path = os.path.join(app.workdir, "Chromabox.ini")
        before = (read_bytes(path), os.stat(path).st_mtime_ns)
        holder = subprocess.Popen(["wine", wh.built("hold_file.exe"), wh.windows_path(path), "r", "-", "-", "-"],
                                  env=self.prefix.env(self.display), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, start_new_session=True)
        self.addCleanup(end_process, holder)
        self.addCleanup(holder.stdout.close)
        self.assertEqual(holder.stdout.readline(), b"ready\n", "hold_file.exe holds the list")
        app.start()
        box = poll(lambda: (self.display.search(LIST_MESSAGE, pid=app.proc.pid) or [None])[0], 30,
                   what="the message box")
        poll(lambda: self.display.active_window() == box, 10, what="the message box to take the focus")
        holder.stdin.close()
        self.assertEqual(holder.wait(20), 0)
        self.display.key("Return")
        app.wait_ready()
        self.expect_copy(app, lambda: app.key("Tab"), INITIAL_CODE, "Tab to box 1")
        app.click_button("Quit")
        self.assert_clean_exit(app)
        self.assertEqual((read_bytes(path), os.stat(path).st_mtime_ns), before)


cannot_run = e2e_harness.cannot_run


if __name__ == "__main__":
    unittest.main()
