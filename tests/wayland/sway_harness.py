# SPDX-License-Identifier: MIT
"""Drives the real Chromabox binary on a private headless sway, on Qt's Wayland platform (or on
Xwayland), with a virtual keyboard and pointer, the clipboard through wl-copy/wl-paste and
screenshots through grim.

Everything a test starts is ended by its pid and every temporary folder is removed, whether the
test passes or not. Waits poll with a deadline."""

import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import drawing  # noqa: E402
import harness  # noqa: E402
from harness import (BINARY, BUTTONS, CLIENT_H, CLIENT_W, EXAMPLES, HEADER_BLUE, REPO, SANITIZER_REPORT,  # noqa: E402
                     WINDOW_TAN, Image, close_to, end_process, poll)
from wire import VirtualInput  # noqa: E402

SKIP = 77
APP_ID = "org.chromabox.Chromabox"
TITLE = "Chromabox 1.0"
SCREEN_W, SCREEN_H = 1280, 1024

# Xwayland's X display may share its number with another X server's abstract socket, which X
# programs try first. As root, they run in a network namespace of their own, where no abstract
# socket exists, and reach Xwayland's socket file.
X_CLIENT = ["unshare", "--net", "--"] if os.getuid() == 0 else []

SWAY_CONFIG = """output HEADLESS-1 resolution {w}x{h} position 0 0
default_border none
default_floating_border none
focus_follows_mouse no
focus_on_window_activation focus
xwayland {xwayland}
"""


class CannotRun(Exception):
    """The compositor cannot run here: the test is skipped with this reason."""


def session_env(runtime, home):
    """This process's environment for programs of a private desktop session: nothing that points at
    the user's own session, and the given runtime and home folders."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("QT_", "WAYLAND_", "SWAYSOCK", "XDG_", "DBUS_")) and k not in ("DISPLAY", "XAUTHORITY")}
    env.update(XDG_RUNTIME_DIR=runtime, HOME=home, LANG="C.UTF-8")
    return env


def start_session_bus(env):
    """Starts a private D-Bus session bus, sets its address in env and returns its process."""
    try:
        bus, address = harness.start_session_bus(env)
    except RuntimeError as error:
        raise CannotRun(f"the session bus did not start: {error}")
    env["DBUS_SESSION_BUS_ADDRESS"] = address
    return bus


def private_session(tmp):
    """A private desktop session under tmp: its runtime and home folders, its environment and its
    session bus. Returns (runtime, home, env, bus); env holds the bus's address."""
    runtime = os.path.join(tmp, "runtime")
    os.mkdir(runtime, 0o700)
    home = os.path.join(tmp, "home")
    os.mkdir(home)
    env = session_env(runtime, home)
    return runtime, home, env, start_session_bus(env)

def tools_missing(extra=()):
    return [t for t in ("sway", "swaymsg", "wl-copy", "wl-paste", "grim", *extra) if shutil.which(t) is None]


class Sway:
    """A private headless sway with its own runtime folder, configuration and socket."""

    def __init__(self, xwayland=False):
        self.tmp = tempfile.mkdtemp(prefix="chromabox-e2e-sway-")
        self.proc = None
        self.input = None
        try:
            self._start(xwayland)
        except BaseException:
            self.close()
            raise

    def _start(self, xwayland):
        # sway refuses to start as root (it could not drop the privilege for good): as root, it
        # runs as nobody in folders of its own, and the clients, still root, reach its sockets.
        as_user = []
        if os.getuid() == 0:
            if shutil.which("setpriv") is None:
                raise CannotRun("sway refuses to run as root and setpriv is missing to run it as nobody")
            as_user = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"]
            os.chmod(self.tmp, 0o755)
            # Xwayland, as nobody, cannot make the shared X socket folder itself.
            if xwayland and not os.path.isdir("/tmp/.X11-unix"):
                os.makedirs("/tmp/.X11-unix", exist_ok=True)
                os.chmod("/tmp/.X11-unix", 0o1777)
        self.runtime = os.path.join(self.tmp, "sway runtime")
        self.home = os.path.join(self.tmp, "sway home")
        for folder in (self.runtime, self.home):
            os.mkdir(folder, 0o700)
            if as_user:
                os.chown(folder, 65534, 65534)
        # The clients' own runtime folder; they find sway's socket by its full path.
        self.client_runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(self.client_runtime, 0o700)
        self.client_home = os.path.join(self.tmp, "home")
        os.mkdir(self.client_home)
        config = os.path.join(self.tmp, "config")
        with open(config, "w") as f:
            f.write(SWAY_CONFIG.format(w=SCREEN_W, h=SCREEN_H, xwayland="enable" if xwayland else "disable"))
        os.chmod(config, 0o644)
        env = self.base_env()
        env.update(XDG_RUNTIME_DIR=self.runtime, HOME=self.home, WLR_BACKENDS="headless",
                   WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman", WLR_HEADLESS_OUTPUTS="1")
        self.log_path = os.path.join(self.tmp, "sway.log")
        with open(self.log_path, "wb") as log:
            self.proc = subprocess.Popen([*as_user, "sway", "-d", "-c", config], env=env, stdin=subprocess.DEVNULL,
                                         stdout=log, stderr=subprocess.STDOUT, start_new_session=True)

        def ready():
            if self.proc.poll() is not None:
                raise CannotRun(f"sway exited at start with {self.proc.returncode}: {self.log_tail()}")
            sockets = [p for p in glob.glob(os.path.join(self.runtime, "wayland-*")) if not p.endswith(".lock")]
            ipc = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock"))
            if not sockets or not ipc:
                return None
            return sockets[0], ipc[0]

        try:
            self.display, self.ipc = poll(ready, 30, interval=0.1, what="sway to come up")
        except AssertionError as e:
            raise CannotRun(f"sway did not come up: {e}; {self.log_tail()}") from None
        self.xdisplay = None
        if xwayland:
            self.xdisplay = self._xwayland_display()
        poll(lambda: self.outputs(), 10, what="an output")
        self.input = VirtualInput(self.display, SCREEN_W, SCREEN_H)
        # The seat has a keyboard and a pointer now.
        poll(lambda: self.seat_has_devices(), 10, what="the virtual devices")

    def _xwayland_display(self):
        """The X display of sway's Xwayland, as sway hands it to the programs it starts."""
        answer = os.path.join(self.tmp, "xwayland display")
        with open(answer, "w"):
            pass
        os.chmod(answer, 0o666)
        self.msg(f"exec echo $DISPLAY > '{answer}'")
        display = poll(lambda: open(answer).read().strip(), 10, what="sway to name its X display")
        if not display.startswith(":"):
            raise CannotRun(f"sway gives no X display ({display!r})")
        if os.getuid() == 0:
            # Xwayland, started by sway as nobody, lets in that user's programs only: ask it, as
            # nobody, to let root's in too.
            done = os.path.join(self.tmp, "xhost done")
            with open(done, "w"):
                pass
            os.chmod(done, 0o666)
            self.msg(f"exec xhost +si:localuser:root > '{done}' 2>&1")
            poll(lambda: "localuser:root" in open(done).read(), 20, what="Xwayland to let root's programs in")
        return display

    def base_env(self):
        return session_env(self.client_runtime, self.client_home)

    def tool_env(self):
        env = self.base_env()
        env.update(WAYLAND_DISPLAY=self.display, SWAYSOCK=self.ipc)
        return env

    def log_tail(self, size=3000):
        try:
            with open(self.log_path, errors="replace") as f:
                return f.read()[-size:]
        except OSError:
            return ""

    def log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def run(self, argv, check=True, timeout=10, input=None, binary=False):
        result = subprocess.run(argv, env=self.tool_env(), input=input, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=timeout)
        if check and result.returncode != 0:
            raise RuntimeError(f"{argv} failed ({result.returncode}): {result.stderr.decode(errors='replace')}")
        return result.stdout if binary else result.stdout.decode(errors="replace")

    def msg(self, *command):
        return json.loads(self.run(["swaymsg", "-r", *command]))

    def outputs(self):
        return self.msg("-t", "get_outputs")

    def seat_has_devices(self):
        types = {d.get("type") for seat in self.msg("-t", "get_seats") for d in seat.get("devices", [])}
        return {"keyboard", "pointer"} <= types

    def views(self):
        """Every window on the screen, tiled or floating."""
        found = []

        def walk(node):
            if node.get("type") in ("con", "floating_con") and node.get("pid"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(self.msg("-t", "get_tree"))
        return found

    def view(self, pid):
        return next((v for v in self.views() if v["pid"] == pid), None)

    def focused(self):
        return next((v for v in self.views() if v.get("focused")), None)

    def command(self, criteria, command):
        result = self.msg(f"{criteria} {command}")
        if not all(r.get("success") for r in result):
            raise RuntimeError(f"swaymsg {criteria} {command}: {result}")

    def screenshot(self, x, y, w, h):
        return Image.from_ppm(self.run(["grim", "-t", "ppm", "-g", f"{x},{y} {w}x{h}", "-"], binary=True))

    # What the X11 driver of the program calls on its display.
    def move(self, x, y):
        self.input.move(x, y)

    def click_at(self, x, y):
        self.input.click(x, y)

    def key(self, *keys):
        self.input.key(*keys)

    def close(self):
        if self.input is not None:
            self.input.close()
        end_process(self.proc)
        shutil.rmtree(self.tmp, ignore_errors=True)


class Clipboard:
    """The Wayland clipboard of the seat, read with wl-paste and owned with wl-copy."""

    def __init__(self, sway):
        self.sway = sway
        self.sentinel = None

    def read(self, mime="text/plain;charset=utf-8"):
        """The selection's text as that type, or None when there is none or its owner does not answer."""
        try:
            result = subprocess.run(["wl-paste", "--no-newline", "--type", mime], env=self.sway.tool_env(),
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=5)
        except subprocess.TimeoutExpired:
            return None
        return result.stdout if result.returncode == 0 else None

    def text(self, mime="text/plain;charset=utf-8"):
        data = self.read(mime)
        return None if data is None else data.decode("utf-8")

    def types(self):
        result = subprocess.run(["wl-paste", "--list-types"], env=self.sway.tool_env(), stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, timeout=5)
        return result.stdout.decode().split("\n")[:-1] if result.returncode == 0 else []

    def own(self, text):
        """Makes a wl-copy process own the selection with `text`; it ends as soon as anyone else
        takes the selection, which is how a copy is told even when the text is the same."""
        self.release()
        self.sentinel = subprocess.Popen(["wl-copy", "--foreground", "--type", "text/plain;charset=utf-8", text],
                                         env=self.sway.tool_env(), stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                         start_new_session=True)
        poll(lambda: self.text() == text, 10, what="the sentinel to own the clipboard")

    def sentinel_owns(self):
        return self.sentinel is not None and self.sentinel.poll() is None

    def release(self):
        end_process(self.sentinel, grace=1)
        self.sentinel = None


class Chromabox(harness.Chromabox):
    """One run of the program on the compositor, in a fresh working folder (a blank in its path).
    Clicks, keys and settled pictures work as in the X11 driver; starting, finding the window,
    pictures and the barrier are sway's."""

    def __init__(self, sway, root, files, platform="wayland"):
        super().__init__(sway, root, {name: "@" + path for name, path in files.items()}, fake_companion=False)
        self.sway = sway
        self.platform = platform
        self.drawing = drawing.chosen() if platform == "wayland" else None
        self.preload = []  # libraries preloaded after the ones the drawing path needs

    def env(self):
        env = self.sway.base_env()
        env.update({
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "QT_QPA_PLATFORM": self.platform,
            "LSAN_OPTIONS": "suppressions=" + os.path.join(REPO, "tests", "lsan.supp"),
            "UBSAN_OPTIONS": "print_stacktrace=1",
            "ASAN_OPTIONS": "handle_abort=1",
        })
        if self.platform.startswith("wayland"):  # Qt's Wayland plugins: "wayland", "wayland-egl"
            env["WAYLAND_DISPLAY"] = self.sway.display
            env.update(drawing.program_env(self.drawing, BINARY, self.home))
        else:
            env["DISPLAY"] = self.sway.xdisplay
        if self.preload:
            # The ASan runtime of a sanitized program comes before every other preloaded library.
            first = env.get("LD_PRELOAD", "").split() or [r for r in [drawing.asan_runtime(BINARY)] if r]
            env["LD_PRELOAD"] = " ".join(first + self.preload)
        return env

    def launch(self):
        isolate = X_CLIENT if self.platform == "xcb" else []
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen([*isolate, BINARY], cwd=self.workdir, env=self.env(),
                                         stdin=subprocess.DEVNULL, stdout=out, stderr=err, start_new_session=True)

        def settled():
            if self.proc.poll() is not None:
                raise AssertionError(f"Chromabox exited early with {self.proc.returncode}: {self.output()}")
            view = self.sway.view(self.proc.pid)
            if not view or not view.get("focused") or (view["rect"]["width"], view["rect"]["height"]) != (
                    CLIENT_W, CLIENT_H):
                return None
            return view

        view = poll(settled, 30, interval=0.1, what="the Chromabox window to come up focused")
        self.origin = (view["rect"]["x"], view["rect"]["y"])
        self.park()
        self.wait_drawn()
        if self.drawing:
            fault = drawing.check(self.proc.pid, self.drawing)
            if fault:
                raise AssertionError(fault)
        return self

    def wait_drawn(self, timeout=10):
        """Waits until the window shows on the screen where the compositor says it is. sway
        reports a new place at once but moves the window, for input too, only once the program has
        drawn at its new size; until then a click could land beside it."""
        def drawn():
            shot = self.stable_screenshot()
            corners = (shot.pixel(2, 2), shot.pixel(CLIENT_W - 5, 30), shot.pixel(5, 100),
                       shot.pixel(CLIENT_W - 5, CLIENT_H - 5))
            expected = (HEADER_BLUE, HEADER_BLUE, WINDOW_TAN, WINDOW_TAN)
            return all(close_to(a, b) for a, b in zip(corners, expected))

        poll(drawn, timeout, interval=0.1, what="the window to be drawn in its place")

    def view(self):
        return self.sway.view(self.proc.pid)

    def criteria(self):
        return f"[pid={self.proc.pid}]"

    # --- reading the window --------------------------------------------------------------------

    def screenshot(self, rect=None):
        x, y, w, h = rect or (0, 0, CLIENT_W, CLIENT_H)
        return self.sway.screenshot(self.origin[0] + x, self.origin[1] + y, w, h)

    # --- input ---------------------------------------------------------------------------------

    def click(self, x, y):
        # The pointer arrives before the press, as a person's hand does: Xwayland drops a press
        # that comes with the pointer's arrival in the window, and a click that lands beside the
        # window's idea of where the pointer is would test no behaviour of the program.
        self.sway.move(*self.to_screen(x - 1, y))
        time.sleep(0.15)
        super().click(x, y)

    def barrier(self, timeout=3.0):
        """Returns once the program has handled the input sent before: the hover look of ">"
        shows after everything sent earlier has been handled. For an inactive window that shows no
        hover, the wait runs out and stands in for the barrier.

        The compositor draws the pointer into the picture, below and right of its tip: the tip goes
        to the button's lower right corner and only the part above and left of it is compared."""
        x, y, w, h = BUTTONS[">"]
        seen = (x, y, w - 4, h - 4)
        before = self.screenshot(seen)
        self.sway.input.move(self.origin[0] + x + w - 3, self.origin[1] + y + h - 3)
        try:
            poll(lambda: self.screenshot(seen) != before, timeout, interval=0.05, what="hover")
        except AssertionError:
            pass
        self.park()
        try:
            poll(lambda: self.screenshot(seen) == before, timeout, interval=0.05, what="hover to end")
        except AssertionError:
            pass

    # --- ending --------------------------------------------------------------------------------

    def output(self):
        return self.stderr()


class SwayTestCase(unittest.TestCase):
    """One compositor for the class; one program run per test."""

    sway = None
    xwayland = False

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        reason = None if cls.xwayland else drawing.unavailable(drawing.chosen())
        if reason:
            raise CannotRun(reason)
        cls.sway = Sway(xwayland=cls.xwayland)
        cls.addClassCleanup(cls.sway.close)

    def setUp(self):
        self.clipboard = Clipboard(self.sway)
        self.addCleanup(self.clipboard.release)
        self.tmp = tempfile.mkdtemp(prefix="chromabox e2e ")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self._runs = 0

    def chromabox(self, files, platform="wayland"):
        self._runs += 1
        root = os.path.join(self.tmp, f"run {self._runs}")
        os.makedirs(root)
        app = Chromabox(self.sway, root, files, platform)
        self.addCleanup(app.stop)
        return app

    def launch(self, files, platform="wayland"):
        return self.chromabox(files, platform).launch()

    def examples(self):
        return {"Chromabox.ini": os.path.join(EXAMPLES, "Chromabox.ini"),
                "Palette Logo.png": os.path.join(EXAMPLES, "Palette Logo.png")}

    def expect_copy(self, app, action, expected, what=""):
        self.clipboard.own("e2e-sentinel-before-copy")
        action()
        try:
            poll(lambda: not self.clipboard.sentinel_owns(), 10, what=f"a copy {what}")
        except AssertionError:
            self.fail(f"nothing was copied {what}; expected {expected!r}\n{self.rejections()}")
        text = poll(lambda: (lambda t: None if t is None else [t])(self.clipboard.text()), 10,
                    what="the clipboard to answer")[0]
        self.assertEqual(text, expected, f"clipboard after {what}")

    def expect_no_copy(self, app, action, what=""):
        sentinel = "e2e-sentinel-no-copy"
        self.clipboard.own(sentinel)
        action()
        app.barrier()
        self.assertEqual(self.clipboard.text(), sentinel, f"something was copied {what}")
        self.assertTrue(self.clipboard.sentinel_owns(), f"something was copied {what}")
        self.assertTrue(app.running(), "Chromabox ended")

    def other_program(self, app):
        """Opens a window of another program and waits until it has the focus and Chromabox has
        drawn itself inactive (a focused control loses its highlight; with none, the wait runs
        out and stands in for the condition)."""
        before = app.screenshot()
        proc = subprocess.Popen(["weston-flower"], env=self.sway.tool_env(), stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        self.addCleanup(end_process, proc)
        poll(lambda: (self.sway.focused() or {}).get("pid") == proc.pid, 10,
             what="the other program's window to take the focus")
        try:
            poll(lambda: app.screenshot() != before, 3, interval=0.1, what="Chromabox to look inactive")
        except AssertionError:
            pass
        return proc

    def rejections(self):
        return "\n".join(line for line in self.sway.log().splitlines() if "set_selection" in line)[-2000:]

    def why_running(self, app):
        """What tells a lost click from a program stuck on its way out: whether its window is still
        there and focused, where each of its threads is, what it printed and what sway logged."""
        view = app.view()
        lines = [f"window: {'none' if view is None else 'focused' if view.get('focused') else 'not focused'}"]
        if shutil.which("gdb"):
            stacks = subprocess.run(["gdb", "-batch", "-nx", "-p", str(app.proc.pid), "-ex", "thread apply all bt 25"],
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    timeout=60)
            lines.append("threads:\n" + "\n".join(line for line in stacks.stdout.decode(errors="replace").splitlines()
                                                  if line.startswith(("#", "Thread"))))
        lines.append("output:\n" + app.output()[-3000:])
        lines.append("sway log:\n" + self.sway.log_tail(2000))
        return "\n".join(lines)

    def assert_clean_exit(self, app, timeout=20):
        try:
            code = app.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.fail(f"Chromabox did not exit within {timeout} s\n{self.why_running(app)}")
        self.assertEqual(code, 0, f"exit code; output:\n{app.output()}")
        self.assertIsNone(SANITIZER_REPORT.search(app.output()), f"sanitizer report:\n{app.output()}")
        poll(lambda: app.view() is None, 10, what="the window to disappear")
