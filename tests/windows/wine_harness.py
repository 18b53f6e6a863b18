# SPDX-License-Identifier: MIT
"""Runs Windows programs of the Windows build (build-windows/) under Wine, for tests.

A WinePrefix is a private Wine installation in a temporary folder, with HOME pointing into it (Wine
links Documents, Desktop and Downloads to $HOME): booted once, ended with `wineserver -k` for that
prefix alone, then removed. A WineProgram is one run of a program in it, on a private X display
(tests/e2e/harness.py's Display: Xvfb and openbox, started by the test, ended by pid). Wine shows
each top-level window as an X window whose _NET_WM_PID is the pid of the `wine` process started
here (it execs its loader), so xdotool finds it, clicks and keys reach it, `import` takes its
picture, and the Windows clipboard is the X CLIPBOARD that xclip reads.

    with WinePrefix() as prefix:
        display = Display()                      # one per test class
        app = prefix.start(BUILD / "harness_window.exe", display, cwd=folder,
                           env={"WINEPATH": prefix.windows_path(bin_folder)})
        window = app.find_window("^Chromabox 1\\.0$")
        shot = display.screenshot(window)
        text = Clipboard(display).read_answered()
        display.close()
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from harness import Clipboard, Display, Image, end_process, poll  # noqa: E402,F401  (re-exported)

REPO = os.environ.get("CHROMABOX_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.environ.get("CHROMABOX_WINDOWS_BUILD") or os.path.join(REPO, "build-windows")


def tools_missing():
    return [t for t in ("wine", "wineserver", "Xvfb", "openbox", "xdotool", "xclip", "import", "wmctrl",
                        "xwininfo", "xprop") if shutil.which(t) is None]


def built(name):
    """The path of a program of the Windows build, such as "palette_tests.exe"."""
    return os.path.join(BUILD, name)


def windows_path(unix_path):
    """How a program under Wine names a path of this machine: through drive Z:, Wine's view of /."""
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")


class WinePrefix:
    """A private Wine prefix in a fresh temporary folder; `dpi` sets Windows' LogPixels (96 is 100 %)."""

    def __init__(self, dpi=None, boot_timeout=180):
        self.tmp = tempfile.mkdtemp(prefix="chromabox-wine-")
        self.home = os.path.join(self.tmp, "home")
        self.prefix = os.path.join(self.tmp, "prefix")
        os.makedirs(os.path.join(self.home, "runtime"), mode=0o700)
        self.programs = []
        try:
            # No display while booting: the prefix's server and its desktop process start headless
            # and are waited out, so that the first program starts them afresh on its display.
            self.wine(["wineboot", "-i"], timeout=boot_timeout)
            self.wait_server(boot_timeout)
            if dpi is not None:
                self.set_dpi(dpi)
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def env(self, display=None, extra=None):
        """The environment of a program in this prefix; on `display` when given, else with none."""
        env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": self.home,
            "XDG_RUNTIME_DIR": os.path.join(self.home, "runtime"),
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "LANG": "C.UTF-8",
            "WINEPREFIX": self.prefix,
            "WINEDEBUG": "-all",
            # No offer to install Mono or Gecko: neither is needed, and the offer waits for a click.
            "WINEDLLOVERRIDES": "mscoree,mshtml=",
        }
        if display is not None:
            env["DISPLAY"] = display.name
        env.update(extra or {})
        return env

    def wine(self, argv, cwd=None, timeout=120, display=None, env=None, check=True):
        """Runs `wine argv...` to its end; returns the CompletedProcess with stdout and stderr."""
        result = subprocess.run(["wine", *argv], cwd=cwd, env=self.env(display, env), stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout,
                                start_new_session=True)
        if check and result.returncode != 0:
            raise RuntimeError(f"wine {argv} failed ({result.returncode}): {result.stderr.decode(errors='replace')}")
        return result

    def wait_server(self, timeout=60):
        """Waits until every process of this prefix has ended and its wineserver with them."""
        subprocess.run(["wineserver", "-w"], env=self.env(), timeout=timeout, check=False)

    def set_dpi(self, dpi):
        self.wine(["reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi),
                   "/f"])
        self.wait_server()

    def windows_path(self, unix_path):
        return windows_path(unix_path)

    def start(self, program, display, args=(), cwd=None, env=None):
        """Starts a Windows program in this prefix on `display` (a harness Display) and returns its
        WineProgram, ended at the latest when the prefix is closed."""
        run = WineProgram(self, program, display, list(args), cwd or self.tmp, env or {})
        self.programs.append(run)
        return run.start()

    def close(self):
        """Ends every program of this prefix (by pid, then `wineserver -k`, which ends only this
        prefix's processes and its server) and removes the prefix with its home."""
        for run in self.programs:
            run.stop()
        if os.path.isdir(self.prefix):
            try:
                subprocess.run(["wineserver", "-k"], env=self.env(), timeout=30, check=False,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                self.wait_server(30)
            except subprocess.TimeoutExpired:
                print(f"the wineserver of {self.prefix} did not end", file=sys.stderr)
        shutil.rmtree(self.tmp, ignore_errors=True)


class WineProgram:
    """One run of a Windows program under Wine, its output in files beside the prefix."""

    def __init__(self, prefix, program, display, args, cwd, env):
        self.prefix, self.program, self.display = prefix, program, display
        self.args, self.cwd, self.extra_env = args, cwd, env
        serial = len(prefix.programs) + 1
        self.stdout_path = os.path.join(prefix.tmp, f"program-{serial}.out")
        self.stderr_path = os.path.join(prefix.tmp, f"program-{serial}.err")
        self.proc = None
        self.window = None

    def start(self):
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen(["wine", self.program, *self.args], cwd=self.cwd,
                                         env=self.prefix.env(self.display, self.extra_env),
                                         stdin=subprocess.DEVNULL, stdout=out, stderr=err, start_new_session=True)
        return self

    def find_window(self, title_regex, timeout=60):
        """The X window of this program whose title matches; waits for it to be mapped."""
        def found():
            if self.proc.poll() is not None:
                raise AssertionError(f"{self.program} exited early with {self.proc.returncode}: {self.stderr()}")
            windows = [w for w in self.display.search(title_regex, pid=self.proc.pid) if self.display.is_viewable(w)]
            return windows[0] if windows else None

        self.window = poll(found, timeout, interval=0.1, what=f"a window {title_regex!r} of {self.program}")
        return self.window

    def client_origin(self):
        """Where the client area's top left corner is on the screen."""
        return self.display.geometry(self.window)[:2]

    def click(self, x, y):
        """A click at client coordinates (x, y): Wine's child controls are not X windows."""
        ox, oy = self.client_origin()
        self.display.click_at(ox + x, oy + y)

    def activate(self):
        """Makes the program's window the active one, as a click on its title bar would."""
        self.display.activate(self.window)
        poll(lambda: self.display.active_window() == self.window, 10, what="the window to be active")

    def key(self, *keys):
        """xdotool key names ("Tab", "shift+Tab", "alt+F4") to the active window."""
        self.display.key(*keys)

    def screenshot(self):
        return self.display.screenshot(self.window)

    def stable_screenshot(self, timeout=10):
        """A screenshot equal to the one taken just before it: late repaints have landed."""
        last = [None]

        def same():
            shot = self.screenshot()
            equal = shot == last[0]
            last[0] = shot
            return shot if equal else None

        return poll(same, timeout, interval=0.1, what="the window's picture to settle")

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def wait_exit(self, timeout=30):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"{self.program} did not exit within {timeout} s") from None

    def stderr(self):
        try:
            with open(self.stderr_path, "rb") as f:
                return f.read().decode(errors="replace")
        except OSError:
            return ""

    def stop(self):
        end_process(self.proc)


def wait_for_file(path, timeout=30):
    """The bytes of a file once it exists and has stopped growing."""
    last = [None]

    def settled():
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError:
            return None
        same = data == last[0]
        last[0] = data
        return [data] if same else None

    return poll(settled, timeout, interval=0.1, what=f"{path}")[0]

