# SPDX-License-Identifier: MIT
"""The Wine harness itself, proved on a bare Windows window (harness_window.exe): the window is
found by title and pid with the client size it asked for, its picture is read, its clipboard
reaches X11 as UTF-8, clicks land at client coordinates and keys reach it, it runs in the working folder and with
the environment it was given, finds a program through WINEPATH, and its exit code comes back."""

import os
import shutil
import tempfile
import unittest

import wine_harness as wh

TITLE = "Chromabox Wine harness \u00e9t\u00e9"
CLIENT = (320, 200)
HEADER_BLUE = (0, 103, 153)
YELLOW = (255, 249, 204)

# Started by the window through WINEPATH, as a companion program would be: Wine starts a Unix
# script named like a Windows program.
COMPANION = """#!/bin/sh
pwd -P > '{log}'
"""


def cannot_run():
    if not os.path.exists(wh.built("harness_window.exe")):
        return f"no {wh.built('harness_window.exe')}: build it with sh tools/windows.sh"
    return None


class HarnessWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = wh.WinePrefix()
        cls.addClassCleanup(cls.prefix.close)
        cls.display = wh.Display()
        cls.addClassCleanup(cls.display.close)

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="chromabox wine test ")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.clipboard = wh.Clipboard(self.display)
        self.addCleanup(self.clipboard.release)

    def test_window_picture_clipboard_folder_path_and_exit_code(self):
        workdir = os.path.join(self.tmp, "work dir \u65e5")
        bindir = os.path.join(self.tmp, "bin dir")
        os.makedirs(workdir)
        os.makedirs(bindir)
        log = os.path.join(self.tmp, "companion.log")
        companion = os.path.join(bindir, "companion.exe")
        with open(companion, "w") as f:
            f.write(COMPANION.format(log=log))
        os.chmod(companion, 0o755)
        self.clipboard.own("before the program")

        copied = "#0B3C5D \u2713 caf\u00e9 \U0001F3A8"
        app = self.prefix.start(wh.built("harness_window.exe"), self.display, args=[TITLE], cwd=workdir,
                                env={"HARNESS_CLIPBOARD_TEXT": copied, "HARNESS_SPAWN": "companion.exe",
                                     "HARNESS_EXIT_CODE": "7", "WINEPATH": wh.windows_path(bindir)})
        self.addCleanup(app.stop)
        window = app.find_window("^Chromabox Wine harness")

        self.assertIn(TITLE, self.display.run(["xdotool", "getwindowname", str(window)]))
        self.assertEqual(self.display.geometry(window)[2:], CLIENT)
        self.assertEqual(wh.wait_for_file(os.path.join(workdir, "started.txt")).decode("utf-8"), TITLE)
        self.assertEqual(wh.poll(lambda: (lambda t: t if t == copied else None)(self.clipboard.read()), 20,
                                 what="the program's text on the X clipboard"), copied)
        self.assertEqual(wh.wait_for_file(log).decode().strip(), os.path.realpath(workdir))

        shot = app.stable_screenshot()
        self.assertEqual((shot.width, shot.height), CLIENT)
        self.assertEqual(shot.pixel(5, 5), HEADER_BLUE)
        self.assertEqual(shot.pixel(20, 20), YELLOW)
        self.assertEqual(shot.pixel(119, 69), YELLOW)
        self.assertEqual(shot.pixel(120, 70), HEADER_BLUE)
        shot.save_png(os.path.join(wh.BUILD, "harness_window.png"))

        app.click(200, 150)
        self.assertEqual(wh.poll(lambda: (lambda t: t if t and t.startswith("click") else None)(self.clipboard.read()),
                                 20, what="the click's copy"), "click 200,150")

        app.activate()
        app.key("Tab")
        self.assertEqual(wh.poll(lambda: (lambda t: t if t and t.startswith("key") else None)(self.clipboard.read()),
                                 20, what="the key's copy"), "key 9")

        self.display.run(["wmctrl", "-i", "-c", hex(window)])
        self.assertEqual(app.wait_exit(), 7, app.stderr())

    def test_dpi_is_set_in_the_prefix(self):
        key = "HKCU\\Control Panel\\Desktop"
        self.addCleanup(self.prefix.set_dpi, 96)
        self.prefix.set_dpi(144)
        out = self.prefix.wine(["reg", "query", key, "/v", "LogPixels"]).stdout.decode(errors="replace")
        self.assertRegex(out, r"LogPixels\s+REG_DWORD\s+0x90\b")
