# SPDX-License-Identifier: MIT
"""A smoke test on GNOME's compositor, mutter, started headless with its own session bus.

mutter offers no way to list windows or take screenshots without gnome-shell or PipeWire, so
the window is read from the program's side of the protocol (WAYLAND_DEBUG=client), the keyboard
comes from mutter's RemoteDesktop interface, and the clipboard is read on mutter's Xwayland,
which mirrors the Wayland clipboard into the X11 one."""

import glob
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import drawing
from sway_harness import (APP_ID, BINARY, REPO, SANITIZER_REPORT, TITLE, CannotRun, end_process, poll,
                          private_session)

from harness import DATA

SYSTEM_PYTHON = "/usr/bin/python3"
KEYBOARD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "mutter_keyboard.py")
TAB, ALT, F4, SUPER, UP, SPACE = 0xFF09, 0xFFE9, 0xFFC1, 0xFFEB, 0xFF52, 0x20
# mutter draws no title bars for Wayland programs. Qt's own would offer to maximise the window, so
# Chromabox draws one of 32 pixels above its 650 x 450 client area, and Qt draws none.
TITLE_BAR = 32


class Mutter:
    """A private session bus and a headless mutter on it, with Xwayland."""

    def __init__(self):
        missing = [t for t in ("mutter", "dbus-daemon", "xclip") if shutil.which(t) is None]
        if missing:
            raise CannotRun(f"not installed: {', '.join(missing)}")
        self.tmp = tempfile.mkdtemp(prefix="chromabox-e2e-mutter-")
        self.bus = self.proc = self.keyboard = None
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        self.runtime, self.home, env, self.bus = private_session(self.tmp)
        self.socket = "chromabox-mutter"
        self.log_path = os.path.join(self.tmp, "mutter.log")
        # No key repeat: the virtual keyboard's press and release are two D-Bus calls, and on a
        # busy machine more than the repeat delay may pass between them.
        settings = os.path.join(self.home, ".config", "glib-2.0", "settings")
        os.makedirs(settings)
        with open(os.path.join(settings, "keyfile"), "w") as f:
            f.write("[org/gnome/desktop/peripherals/keyboard]\nrepeat=false\n")
        with open(self.log_path, "wb") as log:
            self.proc = subprocess.Popen(
                ["mutter", "--wayland", "--headless", "--virtual-monitor", "1280x1024",
                 "--wayland-display=" + self.socket], env=dict(env, GSETTINGS_BACKEND="keyfile"),
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        self.env = env

        def ready():
            if self.proc.poll() is not None:
                raise CannotRun(f"mutter exited at start with {self.proc.returncode}: {self.log()[-2000:]}")
            m = re.search(r"Using public X11 display (:\d+)", self.log())
            cookies = glob.glob(os.path.join(self.runtime, ".mutter-Xwaylandauth.*"))
            if os.path.exists(os.path.join(self.runtime, self.socket)) and m and cookies:
                return m.group(1), cookies[0]
            return None

        try:
            self.xdisplay, self.xauthority = poll(ready, 30, interval=0.1, what="mutter and its Xwayland")
        except AssertionError as e:
            raise CannotRun(f"mutter did not come up: {e}: {self.log()[-2000:]}") from None
        if not os.access(SYSTEM_PYTHON, os.X_OK) or subprocess.run(
                [SYSTEM_PYTHON, "-c", "import gi"], stderr=subprocess.DEVNULL).returncode != 0:
            raise CannotRun(f"{SYSTEM_PYTHON} has no gi module (python3-gi) to use mutter's RemoteDesktop")
        self.keyboard = subprocess.Popen([SYSTEM_PYTHON, KEYBOARD], env=env, stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, stderr=open(os.path.join(self.tmp, "keys.log"), "w"),
                                         text=True, start_new_session=True)
        if self.keyboard.stdout.readline().strip() != "ready":
            raise CannotRun("mutter's RemoteDesktop interface did not give a keyboard")

    def log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def keys(self, *keysyms):
        self.keyboard.stdin.write(",".join(f"{k:x}" for k in keysyms) + "\n")
        self.keyboard.stdin.flush()
        assert self.keyboard.stdout.readline().strip() == "ok"

    def x_env(self):
        return dict(self.env, DISPLAY=self.xdisplay, XAUTHORITY=self.xauthority)

    def clipboard(self):
        try:
            result = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"], env=self.x_env(),
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=5)
        except subprocess.TimeoutExpired:
            return None
        return result.stdout.decode() if result.returncode == 0 else None

    def close(self):
        if self.keyboard is not None:
            self.keyboard.stdin.close()
            end_process(self.keyboard)
        end_process(self.proc)
        end_process(self.bus)
        shutil.rmtree(self.tmp, ignore_errors=True)


class MutterTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.drawing = drawing.chosen()
        reason = drawing.unavailable(cls.drawing)
        if reason:
            raise CannotRun(reason)
        cls.mutter = Mutter()
        cls.addClassCleanup(cls.mutter.close)

    def launch(self, platform, readable_list=True):
        work = os.path.join(self.mutter.tmp, "work dir")
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        if readable_list:
            shutil.copyfile(os.path.join(DATA, "three.ini"), os.path.join(work, "Chromabox.ini"))
        else:  # a folder under the list's name: "Couldn't read list"
            os.makedirs(os.path.join(work, "Chromabox.ini"))
        env = dict(self.mutter.env, QT_QPA_PLATFORM=platform, WAYLAND_DISPLAY=self.mutter.socket,
                   WAYLAND_DEBUG="client", LSAN_OPTIONS="suppressions=" + os.path.join(REPO, "tests", "lsan.supp"),
                   **drawing.program_env(self.drawing, BINARY, self.mutter.tmp))
        self.log_path = os.path.join(self.mutter.tmp, f"chromabox {platform}.log")
        with open(self.log_path, "wb") as log:
            self.app = subprocess.Popen([BINARY], cwd=work, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                        stderr=log, start_new_session=True)
        self.addCleanup(end_process, self.app)

    def log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def x_copy(self, text):
        """Copies text as an X11 program on mutter's Xwayland; returns the process, which owns the
        clipboard until another program takes it."""
        copier = subprocess.Popen(["xclip", "-quiet", "-i", "-selection", "clipboard"], env=self.mutter.x_env(),
                                  stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                  start_new_session=True)
        self.addCleanup(end_process, copier)
        copier.stdin.write(text.encode())
        copier.stdin.close()
        poll(lambda: self.mutter.clipboard() == text, 10, what=f"{text!r} on the clipboard")
        return copier

    def buffers(self):
        """Sizes of the buffers the program made for its window, in order."""
        return [(int(w), int(h)) for w, h in re.findall(r"create_buffer\(new id wl_buffer@\d+, \d+, (\d+), (\d+),",
                                                       self.log())]

    def configured_sizes(self):
        """(width, height, number of states) of every xdg_toplevel.configure the program got."""
        return [(int(w), int(h), int(n) // 4) for w, h, n in
                re.findall(r"xdg_toplevel@\d+\.configure\((\d+), (\d+), array\[(\d+)\]\)", self.log())]

    def activated(self):
        # The debug log shows a configure's states only by their number; the newly mapped window's
        # first configure with one is its activation.
        return any(states for _, _, states in self.configured_sizes())

    def test_window_keyboard_copy_and_close(self):
        # Qt's Wayland platform answers to "wayland-egl" as well: the title bar, the clipboard and
        # the guard at exit must not depend on which name started it.
        for platform in ("wayland", "wayland-egl"):
            with self.subTest(platform=platform):
                self.window_keyboard_copy_and_close(platform)

    def window_keyboard_copy_and_close(self, platform):
        marker = self.x_copy("held before Chromabox started")

        self.launch(platform)
        # Keys typed before the keyboard's enter has reached the program would go nowhere.
        poll(lambda: self.activated() and self.buffers() and re.search(r"\] wl_keyboard@\d+\.enter\(", self.log()), 30,
             what="the window to come up active with the keyboard")
        self.assertIsNone(drawing.check(self.app.pid, self.drawing))
        log = self.log()
        self.assertIn(f'set_title("{TITLE}")', log)
        self.assertIn(f'set_app_id("{APP_ID}")', log)
        # Its own size only: the minimum and the maximum are the client area's size with the
        # program's title bar above it, not over it; no decoration of Qt's (drawn on subsurfaces
        # or in margins around the buffer) is added.
        decorated = (650, 450 + TITLE_BAR)
        self.assertIn(f"set_min_size({decorated[0]}, {decorated[1]})", log)
        self.assertIn(f"set_max_size({decorated[0]}, {decorated[1]})", log)
        self.assertEqual(set(self.buffers()), {decorated})
        self.assertIn(f"set_window_geometry(0, 0, {decorated[0]}, {decorated[1]})", log)
        self.assertNotIn("get_subsurface", log)
        self.assertTrue(marker.poll() is None and self.mutter.clipboard() == "held before Chromabox started",
                        "nothing is copied at start")

        self.mutter.keys(TAB)
        poll(lambda: self.mutter.clipboard() == "RGB(255, 170, 051)", 10, what="Tab to copy code box 1")
        self.mutter.keys(TAB)
        poll(lambda: self.mutter.clipboard() == "RGB(017, 034, 051)", 10, what="Tab to copy code box 2")

        # GNOME's maximise shortcut: the window keeps its size and is never told it is maximised.
        self.mutter.keys(SUPER, UP)
        self.mutter.keys(TAB)
        poll(lambda: self.mutter.clipboard() == "RGB(000, 255, 127)", 10, what="Tab to copy code box 3")
        self.assertEqual(set(self.buffers()), {decorated})
        self.assertEqual({(w, h) for w, h, _ in self.configured_sizes()} - {(0, 0), decorated}, set(),
                         "the compositor asked for another size")

        # Another program takes the focus and copies something; Alt+Tab back copies box 3 again.
        other = subprocess.Popen(["weston-flower"], env=dict(self.mutter.env, WAYLAND_DISPLAY=self.mutter.socket),
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 start_new_session=True)
        self.addCleanup(end_process, other)
        deactivated = len(self.configured_sizes())
        poll(lambda: len(self.configured_sizes()) > deactivated, 10, what="the other window to take the focus")
        self.x_copy("copied elsewhere")
        self.mutter.keys(ALT, TAB)
        poll(lambda: self.mutter.clipboard() == "RGB(000, 255, 127)", 10, what="coming back to copy box 3 again")
        end_process(other)

        # Alt+F4 is GNOME's close request; right after a Tab, while the frame showing the focus
        # move may still be on its way to the screen.
        self.mutter.keys(TAB)
        self.mutter.keys(ALT, F4)
        try:
            code = self.app.wait(20)
        except subprocess.TimeoutExpired:
            self.fail("Chromabox did not end on Alt+F4")
        self.assertEqual(code, 0, self.log()[-3000:])
        self.assertIsNone(SANITIZER_REPORT.search(self.log()))
        self.assertEqual(self.frames_pending_at_destruction(), set(),
                         "the window went while a frame callback was in flight, which Qt 6.4 may release twice")

    def test_message_box_goes_with_no_frame_in_flight(self):
        # "Couldn't read list" is a window of its own: Space on its OK button draws the button
        # pressed and closes the box at once, while that frame's callback may still be on its way.
        self.launch("wayland", readable_list=False)
        box = poll(lambda: self.toplevel_surface("Chromabox List"), 30, what="the message box")
        poll(lambda: re.search(r"\] wl_keyboard@\d+\.enter\(\d+, " + box[0] + ",", self.log()), 10,
             what="the keyboard to enter the message box")
        # The box has drawn itself active and the compositor has shown it: no frame of it is pending.
        poll(lambda: not self.frames_pending(box[0], box[1]), 10, what="the message box to be drawn")
        self.mutter.keys(SPACE)

        def line_after(start, pattern):
            return next((start + i for i, line in enumerate(self.log().splitlines()[start:])
                         if re.search(pattern, line)), None)

        gone = poll(lambda: line_after(box[1], re.escape(f"-> {box[0]}.destroy()")), 10, what="the message box to go")
        self.assertEqual(self.frames_pending_at_destruction(*box), set(),
                         "the box went while a frame callback was in flight, which Qt 6.4 may release twice")
        main = self.toplevel_surface(TITLE)[0]
        poll(lambda: line_after(gone, r"\] wl_keyboard@\d+\.enter\(\d+, " + main + ","), 10,
             what="the keyboard back in the main window")
        self.mutter.keys(ALT, F4)
        try:
            code = self.app.wait(20)
        except subprocess.TimeoutExpired:
            self.fail("Chromabox did not end on Alt+F4")
        self.assertEqual(code, 0, self.log()[-3000:])
        self.assertIsNone(SANITIZER_REPORT.search(self.log()))

    def toplevel_surface(self, title):
        """(wl_surface, line of the log) of the first window titled `title`, or None."""
        xdg_surfaces, toplevels = {}, {}
        for number, line in enumerate(self.log().splitlines()):
            made = re.search(r"get_xdg_surface\(new id (xdg_surface@\d+), (wl_surface@\d+)\)", line)
            if made:
                xdg_surfaces[made.group(1)] = made.group(2)
            made = re.search(r"-> (xdg_surface@\d+)\.get_toplevel\(new id (xdg_toplevel@\d+)\)", line)
            if made:
                toplevels[made.group(2)] = xdg_surfaces[made.group(1)]
            titled = re.search(r"-> (xdg_toplevel@\d+)\.set_title\(\"(.*)\"\)", line)
            if titled and titled.group(2) == title:
                return toplevels[titled.group(1)], number
        return None

    def frames_pending(self, surface, start, at_destruction=False):
        """Frame callbacks of `surface` asked for from line `start` of the log on that have not
        reported "done": by now, or, with at_destruction, when the surface was destroyed."""
        pending = set()
        for line in self.log().splitlines()[start:]:
            asked = re.search(re.escape(surface) + r"\.frame\(new id (wl_callback@\d+)\)", line)
            done = re.search(r"\] (wl_callback@\d+)\.done\(", line)
            if asked:
                pending.add(asked.group(1))
            elif done:
                pending.discard(done.group(1))
            elif at_destruction and f"-> {surface}.destroy()" in line:
                return pending
        if at_destruction:
            self.fail(f"{surface} was never destroyed")
        return pending

    def frames_pending_at_destruction(self, surface=None, start=0):
        """The frame callbacks of `surface` (the first one made) that had not reported "done" when it
        was destroyed."""
        if surface is None:
            surface = re.search(r"wl_compositor@\d+\.create_surface\(new id (wl_surface@\d+)\)", self.log()).group(1)
        return self.frames_pending(surface, start, at_destruction=True)

if __name__ == "__main__":
    unittest.main()
