# SPDX-License-Identifier: MIT
"""Runs the Windows program, build-windows/chromabox.exe, under Wine on the X11 end-to-end harness.

The display (Xvfb + openbox), the clipboard, the pointer and the keyboard are those of
tests/e2e/harness.py; only the program run differs: `wine chromabox.exe` in a Wine prefix of the
test class's own, made in a temporary folder with HOME inside it (Wine links Documents to $HOME),
booted once and ended with `wineserver -k` before the folder goes. The companion stand-in is found
through WINEPATH, which Wine's CreateProcess searches after the program's and the working folder.
"""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "e2e"))

import harness  # noqa: E402
from harness import REPO, Chromabox, ChromaboxTestCase  # noqa: E402

WIN_BINARY = os.environ.get("CHROMABOX_WIN32_BINARY") or os.path.join(REPO, "build-windows", "chromabox.exe")


def tools_missing():
    return [t for t in ("wine", "wineboot", "wineserver") if shutil.which(t) is None] + harness.tools_missing()


def windows_path(unix_path):
    """The path as Wine's Z: drive shows it."""
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")


class WinePrefix:
    """A private Wine prefix, booted once; `dpi` becomes its LogPixels."""

    def __init__(self, display, dpi=96):
        self.display = display
        self.tmp = tempfile.mkdtemp(prefix="chromabox-wine-")
        self.home = os.path.join(self.tmp, "home")
        os.makedirs(self.home)
        self.path = os.path.join(self.home, "prefix")
        try:
            self.run(["wineboot", "--init"], timeout=180)
            if dpi != 96:
                self.set_dpi(dpi)
        except BaseException:
            self.close()
            raise

    def env(self):
        return {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": self.home,
            "WINEPREFIX": self.path,
            "WINEDEBUG": "-all",
            # No Mono or Gecko installer prompts, no menu entries written into HOME.
            "WINEDLLOVERRIDES": "mscoree,mshtml,winemenubuilder.exe=",
            "DISPLAY": self.display.name,
            "LANG": "C.UTF-8",
        }

    def run(self, argv, timeout=60):
        subprocess.run(argv, env=self.env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=timeout, check=True)
        # Whatever the command started in the prefix has settled before the next one.
        subprocess.run(["wineserver", "-w"], env=self.env(), timeout=timeout)

    def set_dpi(self, dpi):
        self.run(["wine", "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                  str(dpi), "/f"])

    def close(self):
        if os.path.isdir(self.path):
            subprocess.run(["wineserver", "-k"], env=self.env(), timeout=30, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        shutil.rmtree(self.tmp, ignore_errors=True)


class WineChromabox(Chromabox):
    """One run of chromabox.exe under Wine in a fresh working folder (with a blank in its path)."""

    def __init__(self, display, root, files, fake_companion, prefix):
        super().__init__(display, root, files, fake_companion)
        self.prefix = prefix

    def env(self):
        env = self.prefix.env()
        env["WINEPATH"] = windows_path(self.bindir)
        env.update(self.extra_env)
        return env

    def start(self):
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen(["wine", WIN_BINARY], cwd=self.workdir, env=self.env(),
                                         stdin=subprocess.DEVNULL, stdout=out, stderr=err, start_new_session=True)
        return self


class WineTestCase(ChromaboxTestCase):
    """One display and one Wine prefix for the class; one program run (or a few) per test."""

    dpi = 96
    prefix = None

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.prefix = WinePrefix(cls.display, cls.dpi)
        cls.addClassCleanup(cls.prefix.close)

    def chromabox(self, files=None, fake_companion=True):
        self._runs += 1
        root = os.path.join(self.tmp, f"run {self._runs}")
        os.makedirs(root)
        app = WineChromabox(self.display, root, files, fake_companion, self.prefix)
        self.addCleanup(app.stop)
        return app
