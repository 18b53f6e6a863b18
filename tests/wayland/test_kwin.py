# SPDX-License-Identifier: MIT
"""A smoke test on KDE's compositor, KWin, started headless (--virtual) with its own session bus.

The window is read through a KWin script that prints what KWin knows of each window, keys come
from KWin's fake-input protocol, the clipboard through wl-paste, and a picture through KWin's
ScreenShot2 D-Bus interface."""

import json
import os
import shutil
import subprocess
import tempfile
import unittest

import drawing
from sway_harness import (APP_ID, BINARY, CLIENT_H, CLIENT_W, REPO, SANITIZER_REPORT, TITLE, CannotRun, end_process,
                          poll, private_session)
from wire import FakeInput

from harness import BOX_YELLOW, DATA, HEADER_BLUE, WINDOW_TAN, Image, close_to, code_box_rect

SYSTEM_PYTHON = "/usr/bin/python3"
HERE = os.path.dirname(os.path.abspath(__file__))

# Prints one line a window: what KWin knows of it.
INFO_SCRIPT = """
var windows = workspace.clientList();
for (var i = 0; i < windows.length; i++) {
    var w = windows[i];
    var g = w.frameGeometry;
    print("CHROMABOX-WINDOW " + JSON.stringify({caption: w.caption, desktopFileName: w.desktopFileName,
        pid: w.pid, frame: [g.x, g.y, g.width, g.height], maximizable: w.maximizable, resizeable: w.resizeable,
        minSize: [w.minSize.width, w.minSize.height], maxSize: [w.maxSize.width, w.maxSize.height],
        active: w.active}));
}
print("CHROMABOX-DONE");
"""


class KWin:
    """A private session bus and KWin on it, on a virtual output of 1280 x 1024."""

    def __init__(self):
        missing = [t for t in ("kwin_wayland", "dbus-daemon", "gdbus", "wl-paste") if shutil.which(t) is None]
        if missing:
            raise CannotRun(f"not installed: {', '.join(missing)}")
        self.tmp = tempfile.mkdtemp(prefix="chromabox-e2e-kwin-")
        self.bus = self.proc = self.input = None
        self.scripts = 0
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        self.runtime, self.home, env, self.bus = private_session(self.tmp)
        self.env = env
        # kwin_wayland carries a file capability that exec refuses here; a copy runs without it,
        # and must keep the name, or KWin's own platform plugin will not load.
        binary_dir = os.path.join(self.tmp, "bin")
        os.mkdir(binary_dir)
        kwin = os.path.join(binary_dir, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), kwin)
        self.socket = "chromabox-kwin"
        self.log_path = os.path.join(self.tmp, "kwin.log")
        with open(self.log_path, "wb") as log:
            self.proc = subprocess.Popen(
                [kwin, "--virtual", "--width", "1280", "--height", "1024", "--socket", self.socket,
                 "--no-lockscreen"],
                # KWin hands fake input and pictures only to programs whose desktop entries ask for
                # them, looked up in a cache it refreshes in its own time; a test compositor lets
                # its own test helpers in without that.
                env=dict(env, QT_LOGGING_RULES="kwin_scripting.debug=true", KWIN_WAYLAND_NO_PERMISSION_CHECKS="1",
                         KWIN_SCREENSHOT_NO_PERMISSION_CHECKS="1"),
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)

        def ready():
            if self.proc.poll() is not None:
                raise CannotRun(f"kwin_wayland exited at start with {self.proc.returncode}: {self.log()[-2000:]}")
            return os.path.exists(os.path.join(self.runtime, self.socket)) and self.dbus_ready()

        try:
            poll(ready, 30, interval=0.1, what="KWin to come up")
        except AssertionError as e:
            raise CannotRun(f"KWin did not come up: {e}: {self.log()[-2000:]}") from None
        self.input = FakeInput(os.path.join(self.runtime, self.socket))

    def dbus_ready(self):
        return subprocess.run(["gdbus", "introspect", "--session", "--dest", "org.kde.KWin", "--object-path",
                               "/Scripting"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=10).returncode == 0

    def log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def gdbus(self, path, method, *args):
        return subprocess.run(["gdbus", "call", "--session", "--dest", "org.kde.KWin", "--object-path", path,
                               "--method", method, *args], env=self.env, check=True, stdout=subprocess.PIPE,
                              timeout=10).stdout.decode()

    def windows(self):
        """What KWin knows of each window, through a script that prints it to KWin's log."""
        self.scripts += 1
        path = os.path.join(self.tmp, f"info {self.scripts}.js")
        with open(path, "w") as f:
            f.write(INFO_SCRIPT)
        start = len(self.log())
        self.gdbus("/Scripting", "org.kde.kwin.Scripting.loadScript", path, f"chromabox-info-{self.scripts}")
        self.gdbus("/Scripting", "org.kde.kwin.Scripting.start")
        poll(lambda: "CHROMABOX-DONE" in self.log()[start:], 10, what="the KWin script")
        lines = [line.split("CHROMABOX-WINDOW ", 1)[1] for line in self.log()[start:].splitlines()
                 if "CHROMABOX-WINDOW " in line]
        self.gdbus("/Scripting", "org.kde.kwin.Scripting.unloadScript", f"chromabox-info-{self.scripts}")
        return [json.loads(line.rstrip('"')) for line in lines]

    def screenshot(self):
        result = subprocess.run([SYSTEM_PYTHON, os.path.join(HERE, "kwin_screenshot.py")], env=self.env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=20)
        error = result.stderr.decode(errors="replace")
        if result.returncode != 0:
            raise AssertionError(f"no picture from KWin: {error}")
        return Image.from_ppm(result.stdout)

    def clipboard(self):
        try:
            result = subprocess.run(["wl-paste", "--no-newline", "--type", "text/plain;charset=utf-8"],
                                    env=dict(self.env, WAYLAND_DISPLAY=self.socket), stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL, timeout=5)
        except subprocess.TimeoutExpired:
            return None
        return result.stdout.decode() if result.returncode == 0 else None

    def close(self):
        if self.input is not None:
            self.input.close()
        end_process(self.proc)
        end_process(self.bus)
        shutil.rmtree(self.tmp, ignore_errors=True)


class KWinTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.drawing = drawing.chosen()
        reason = drawing.unavailable(cls.drawing)
        if reason:
            raise CannotRun(reason)
        cls.kwin = KWin()
        cls.addClassCleanup(cls.kwin.close)

    def test_window_keyboard_copy_and_close(self):
        kwin = self.kwin
        marker = subprocess.Popen(["wl-copy", "--foreground", "held before Chromabox started"],
                                  env=dict(kwin.env, WAYLAND_DISPLAY=kwin.socket), stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        self.addCleanup(end_process, marker)
        poll(lambda: kwin.clipboard() == "held before Chromabox started", 10, what="the marker")
        work = os.path.join(kwin.tmp, "work dir")
        os.makedirs(work)
        shutil.copyfile(os.path.join(DATA, "three.ini"), os.path.join(work, "Chromabox.ini"))
        log_path = os.path.join(kwin.tmp, "chromabox.log")
        env = dict(kwin.env, QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=kwin.socket,
                   LSAN_OPTIONS="suppressions=" + os.path.join(REPO, "tests", "lsan.supp"),
                   **drawing.program_env(self.drawing, BINARY, kwin.tmp))
        with open(log_path, "wb") as log:
            app = subprocess.Popen([BINARY], cwd=work, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                   start_new_session=True)
        self.addCleanup(end_process, app)

        def ours():
            return next((w for w in kwin.windows() if w["pid"] == app.pid and w["active"]), None)

        window = poll(ours, 30, interval=0.3, what="the window to come up active")
        self.assertEqual(window["caption"], TITLE)
        self.assertEqual(window["desktopFileName"], APP_ID)
        self.assertFalse(window["maximizable"])
        self.assertFalse(window["resizeable"])
        self.assertEqual(window["minSize"], [CLIENT_W, CLIENT_H])
        self.assertEqual(window["maxSize"], [CLIENT_W, CLIENT_H])
        frame_w, frame_h = window["frame"][2:]

        shot = poll(lambda: (lambda s: s if s and close_to(s.pixel(s.width - 5, s.height - 5), WINDOW_TAN) else None)(
            kwin.screenshot()), 20, interval=0.3, what="a picture of the drawn window")
        self.assertEqual((shot.width, shot.height), (frame_w, frame_h))
        self.assertIsNone(drawing.check(app.pid, self.drawing))
        # The content is the frame's lower right 650 x 450; a server-side title bar, if any, above it.
        dx, dy = shot.width - CLIENT_W, shot.height - CLIENT_H
        self.assertTrue(close_to(shot.pixel(dx + 2, dy + 2), HEADER_BLUE), "band")
        bx, by, _, _ = code_box_rect(1)
        self.assertTrue(close_to(shot.pixel(dx + bx + 3, dy + by + 3), BOX_YELLOW), "code box 1")
        shot.save_png(os.path.join(os.environ.get("CHROMABOX_SHOTS", kwin.tmp), "kwin.png"))

        self.assertEqual(kwin.clipboard(), "held before Chromabox started", "nothing is copied at start")
        self.assertIsNone(marker.poll(), "nothing is copied at start")
        kwin.input.key("Tab")
        poll(lambda: kwin.clipboard() == "RGB(255, 170, 051)", 10, what="Tab to copy code box 1")
        kwin.input.key("shift+Tab")
        kwin.input.key("Tab")
        kwin.input.key("Tab")
        poll(lambda: kwin.clipboard() == "RGB(017, 034, 051)", 10, what="Tab to copy code box 2")

        # A click into box 3, at the place KWin gives the content.
        bx, by, bw, bh = code_box_rect(3)
        left, top = window["frame"][0] + dx, window["frame"][1] + dy
        kwin.input.click(left + bx + bw // 2, top + by + bh // 2)
        poll(lambda: kwin.clipboard() == "RGB(000, 255, 127)", 10, what="a click to copy code box 3")
        kwin.input.key("shift+Tab")
        poll(lambda: kwin.clipboard() == "RGB(017, 034, 051)", 10, what="Shift+Tab to copy code box 2")

        # Another program takes the focus and copies something; Alt+Tab back copies box 2 again.
        wayland_env = dict(kwin.env, WAYLAND_DISPLAY=kwin.socket)
        other = subprocess.Popen(["weston-flower"], env=wayland_env, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        self.addCleanup(end_process, other)
        poll(lambda: any(w["pid"] == other.pid and w["active"] for w in kwin.windows()), 10, interval=0.3,
             what="the other window to take the focus")
        copier = subprocess.Popen(["wl-copy", "--foreground", "copied elsewhere"], env=wayland_env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                  start_new_session=True)
        self.addCleanup(end_process, copier)
        poll(lambda: kwin.clipboard() == "copied elsewhere", 10, what="the other copy")
        kwin.input.key("alt+Tab")
        poll(lambda: kwin.clipboard() == "RGB(017, 034, 051)", 10, what="coming back to copy box 2 again")
        end_process(other)

        # Alt+F4 is Plasma's close request.
        kwin.input.key("alt+F4")
        try:
            code = app.wait(20)
        except subprocess.TimeoutExpired:
            self.fail("Chromabox did not end on Alt+F4")
        with open(log_path, errors="replace") as f:
            output = f.read()
        self.assertEqual(code, 0, output[-3000:])
        self.assertIsNone(SANITIZER_REPORT.search(output))


if __name__ == "__main__":
    unittest.main()
