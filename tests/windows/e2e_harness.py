# SPDX-License-Identifier: MIT
"""The end-to-end tests of tests/e2e/, run on the Windows program (build-windows/chromabox.exe)
under Wine.

The display (Xvfb + openbox), the clipboard, the pointer and the keyboard are those of
tests/e2e/harness.py; the Wine prefix is wine_harness.WinePrefix, one per test class (made in a
temporary folder with HOME inside it, booted once, ended with `wineserver -k`). Only the program
run differs: `wine chromabox.exe` in the run's working folder, with the companion stand-in's
folder on WINEPATH, which Wine's CreateProcess searches after the program's and the working folder.
"""

import os

import wine_harness as wh
from harness import Chromabox, ChromaboxTestCase

PROGRAM = wh.built("chromabox.exe")


def cannot_run():
    if not os.path.exists(PROGRAM):
        return f"no {PROGRAM}"
    return None


class WineChromabox(Chromabox):
    """One run of chromabox.exe under Wine in a fresh working folder (with a blank in its path)."""

    def __init__(self, display, root, files, fake_companion, prefix):
        super().__init__(display, root, files, fake_companion)
        self.prefix = prefix

    def env(self):
        extra = {"WINEPATH": wh.windows_path(self.bindir)}
        # CHROMABOX_WINEDEBUG=+clipboard (say) traces Wine's side of a run into its stderr.
        if os.environ.get("CHROMABOX_WINEDEBUG"):
            extra["WINEDEBUG"] = os.environ["CHROMABOX_WINEDEBUG"]
        return self.prefix.env(self.display, {**extra, **self.extra_env})

    def start(self):
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.proc = wh.subprocess.Popen(["wine", PROGRAM], cwd=self.workdir, env=self.env(),
                                            stdin=wh.subprocess.DEVNULL, stdout=out, stderr=err,
                                            start_new_session=True)
        return self


class WineTestCase(ChromaboxTestCase):
    """One display and one Wine prefix (at `dpi`) for the class; one program run or a few per test."""

    dpi = None
    prefix = None

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.prefix = wh.WinePrefix(dpi=cls.dpi)
        cls.addClassCleanup(cls.prefix.close)

    def assert_looks_as_before(self, before, after, focused_box, what):
        # A focused read-only edit control shows Windows' blinking caret, which Home and End move:
        # inside the focused box the two may differ in a caret's columns (two at most), never in
        # its text; outside it, in nothing.
        x, y, w, h = focused_box

        def outside(shot):
            return (shot.crop(0, 0, shot.width, y).data, shot.crop(0, y, x, h).data,
                    shot.crop(x + w, y, shot.width - x - w, h).data,
                    shot.crop(0, y + h, shot.width, shot.height - y - h).data)

        self.assertEqual(outside(after), outside(before), what)
        columns = {dx for dx in range(w) for dy in range(h)
                   if before.pixel(x + dx, y + dy) != after.pixel(x + dx, y + dy)}
        self.assertLessEqual(len(columns), 2, f"{what}: the focused box changed in columns {sorted(columns)}, "
                                              "more than a caret")

    def chromabox(self, files=None, fake_companion=True):
        self._runs += 1
        root = os.path.join(self.tmp, f"run {self._runs}")
        os.makedirs(root)
        app = WineChromabox(self.display, root, files, fake_companion, self.prefix)
        self.addCleanup(app.stop)
        return app
