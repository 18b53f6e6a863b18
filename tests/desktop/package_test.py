#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Debian package as a user gets it from tools/package.sh: lintian finds nothing to report on
it, it holds what `cmake --install` installs, its two programs are stripped with the debug symbols in
the -dbgsym package, its manual pages, desktop entry and metainfo validate, chromabox-import makes
and extends a list, and the packaged program comes up on a real X display and ends with exit code 0
on a close request.

The package is built from a copy of the sources in a temporary folder (a Release build without
sanitizers), so the build folder under test is left as it was. Exits 77 when a tool that the
package build or the display needs is not installed."""
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE = os.environ.get("CHROMABOX_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))

import harness  # noqa: E402

SKIP = 77
APP_ID = "org.chromabox.Chromabox"
PROGRAM = "usr/bin/chromabox"
IMPORT_PROGRAM = "usr/bin/chromabox-import"
DESKTOP_ENTRY = "usr/share/applications/%s.desktop" % APP_ID
METAINFO = "usr/share/metainfo/%s.metainfo.xml" % APP_ID
MANUAL_PAGE = "usr/share/man/man1/chromabox.1.gz"
IMPORT_MANUAL_PAGE = "usr/share/man/man1/chromabox-import.1.gz"
EXAMPLES = "usr/share/doc/chromabox/examples"
# What the package holds beyond `cmake --install`, and what it leaves out: the copyright file
# carries the licence.
DEBIAN_ONLY = {"usr/share/doc/chromabox/copyright", "usr/share/doc/chromabox/changelog"}
INSTALL_ONLY = {"usr/share/doc/chromabox/LICENSE"}
REQUIRED_TOOLS = ("dpkg-buildpackage", "dh", "lintian", "dpkg-deb", "readelf", "man", "desktop-file-validate",
                  "appstreamcli", "Xvfb", "xvfb-run", "xauth", "openbox", "wmctrl", "xdotool", "xwininfo", "xprop", "import")


def run(args, check=True, **kw):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kw)
    print("$ %s\n%s" % (" ".join(args), result.stdout.rstrip()))
    if check and result.returncode != 0:
        raise AssertionError("%s exited with %d" % (args[0], result.returncode))
    return result.stdout


def files_under(root):
    """Regular files below root, relative to it, with dh_compress's .gz taken off again."""
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.relpath(os.path.join(folder, name), root)
            found.add(path[:-3] if path.endswith(".gz") else path)
    return found


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="chromabox-package-")
        try:
            out = os.path.join(cls.tmp, "out")
            started = time.monotonic()
            printed = run(["sh", os.path.join(SOURCE, "tools", "package.sh"), out])
            print("package built in %.0f s" % (time.monotonic() - started))
            cls.deb = printed.strip().splitlines()[-1]
            cls.out = out
            cls.root = os.path.join(cls.tmp, "root")
            run(["dpkg-deb", "-x", cls.deb, cls.root])
        except BaseException:
            shutil.rmtree(cls.tmp, ignore_errors=True)
            raise

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def one(self, pattern):
        found = glob.glob(os.path.join(self.out, pattern))
        self.assertEqual(len(found), 1, "expected one %s, found %s" % (pattern, found))
        return found[0]

    def test_build_results(self):
        self.assertEqual(self.deb, self.one("chromabox_1.0_*.deb"))
        for pattern in ("chromabox-dbgsym_1.0_*.deb", "chromabox_1.0_*.changes", "chromabox_1.0_*.buildinfo"):
            self.one(pattern)
        self.assertEqual(os.listdir(self.out).count("chromabox-1.0"), 0, "the copied source tree was left behind")

    def test_lintian_reports_no_error_and_no_warning(self):
        # The .changes brings the .buildinfo and both .deb files along; they are named as well so
        # that a .changes that lost one would not let it pass unchecked.
        output = run(["lintian", "--info", "--pedantic", "--fail-on", "error,warning",
                      self.one("chromabox_1.0_*.changes"), self.one("chromabox_1.0_*.buildinfo"), self.deb,
                      self.one("chromabox-dbgsym_1.0_*.deb")], check=False, stdin=subprocess.DEVNULL)
        tags = [line for line in output.splitlines() if re.match(r"[EW]: ", line)]
        self.assertEqual(tags, [])
        self.assertNotIn("Traceback", output)

    def test_control_fields(self):
        info = run(["dpkg-deb", "--field", self.deb, "Package", "Section", "Depends", "Recommends"])
        fields = dict(line.split(": ", 1) for line in info.splitlines() if ": " in line)
        self.assertEqual(fields["Package"], "chromabox")
        self.assertEqual(fields["Section"], "graphics")
        depends = fields["Depends"]
        # ${shlibs:Depends} was filled in, and the faces the window asks for come along.
        for needed in ("libqt6widgets6", "libqt6gui6", "libpng16-16", "fonts-liberation2", "fonts-urw-base35"):
            self.assertIn(needed, depends)
        self.assertIn("qt6-wayland", fields["Recommends"])

    def test_holds_what_cmake_install_installs(self):
        if not os.environ.get("CHROMABOX_BUILD"):
            self.skipTest("CHROMABOX_BUILD names no build folder to install from")
        stage = os.path.join(self.tmp, "stage")
        run(["cmake", "--install", os.environ["CHROMABOX_BUILD"], "--prefix", os.path.join(stage, "usr")])
        installed, packaged = files_under(stage), files_under(self.root)
        self.assertEqual(packaged - installed, DEBIAN_ONLY)
        self.assertEqual(installed - packaged, INSTALL_ONLY)
        for relative in (PROGRAM, IMPORT_PROGRAM, DESKTOP_ENTRY, METAINFO, "usr/share/man/man1/chromabox.1",
                         "usr/share/man/man1/chromabox-import.1",
                         "usr/share/icons/hicolor/scalable/apps/%s.svg" % APP_ID,
                         "usr/share/icons/hicolor/48x48/apps/%s.png" % APP_ID,
                         EXAMPLES + "/Chromabox.ini", EXAMPLES + "/Palette Logo.png"):
            self.assertIn(relative, packaged)
        # The program installed by hand, from the build under test, starts and ends cleanly too.
        self.assertEqual(starts_and_ends_offscreen(os.path.join(stage, PROGRAM), stage, self.tmp), 0)

    def test_program_stripped_with_symbols_in_dbgsym(self):
        for relative in (PROGRAM, IMPORT_PROGRAM):
            with self.subTest(relative):
                program = os.path.join(self.root, relative)
                listing = run(["readelf", "--wide", "--section-headers", program])
                sections = set(re.findall(r"^\s*\[\s*\d+\]\s+(\S+)", listing, re.MULTILINE))
                self.assertIn(".text", sections)
                self.assertEqual({".symtab", ".debug_info", ".debug_line"} & sections, set())
                notes = run(["readelf", "--notes", program])
                build_id = re.search(r"Build ID: ([0-9a-f]+)", notes).group(1)
                listing = run(["dpkg-deb", "--contents", self.one("chromabox-dbgsym_1.0_*.deb")])
                self.assertIn("./usr/lib/debug/.build-id/%s/%s.debug" % (build_id[:2], build_id[2:]), listing)

    def test_manual_page_formats_without_warnings(self):
        page = os.path.join(self.root, MANUAL_PAGE)
        env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80")
        result = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", page], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "KEYS", "THE PALETTE LIST", "COMPANION PROGRAM", "FILES",
                        "STARTING FROM THE MENU", "EXIT STATUS"):
            self.assertIn("\n%s\n" % section, result.stdout)
        # man's own index line, what apropos and whatis show.
        self.assertIn("chromabox - view named colour palettes", result.stdout)

    def test_import_manual_page_formats_without_warnings(self):
        page = os.path.join(self.root, IMPORT_MANUAL_PAGE)
        env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80")
        result = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", page], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FORMATS", "PALETTES AND NAMES",
                        "COLOUR CONVERSION", "ADDING TO A LIST", "EXIT STATUS", "EXAMPLES"):
            self.assertIn("\n%s\n" % section, result.stdout)
        self.assertIn("chromabox-import - turn palette files of other programs", " ".join(result.stdout.split()))

    def test_autopkgtest_import_test_passes_on_the_unpacked_package(self):
        env = dict(os.environ, CHROMABOX_PREFIX=os.path.join(self.root, "usr"), TMPDIR=self.tmp)
        output = run(["sh", os.path.join(SOURCE, "debian", "tests", "import")], env=env, timeout=120)
        self.assertIn("chromabox-import made and extended the list", output)

    def test_desktop_entry_and_metainfo_validate(self):
        run(["desktop-file-validate", os.path.join(self.root, DESKTOP_ENTRY)])
        run(["appstreamcli", "validate", "--no-net", os.path.join(self.root, METAINFO)])

    def test_packaged_program_ends_with_0_on_a_close_request(self):
        display = harness.Display()
        app = None
        try:
            work = os.path.join(self.tmp, "work dir")
            os.makedirs(work, exist_ok=True)
            for path in glob.glob(os.path.join(self.root, EXAMPLES, "*")):
                shutil.copy(path, work)
            env = display.tool_env()
            env["QT_QPA_PLATFORM"] = "xcb"
            app = subprocess.Popen([os.path.join(self.root, PROGRAM)], cwd=work, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                   start_new_session=True)
            window = harness.poll(lambda: app.poll() is None and display.search("^%s$" % harness.TITLE, app.pid),
                                  30, what="the packaged program's window")[0]
            self.assertEqual(display.geometry(window)[2:], (harness.CLIENT_W, harness.CLIENT_H))
            # The header band drawn in its colour: the window really painted.
            header = harness.poll(lambda: harness.close_to(display.screenshot(window).pixel(640, 55),
                                                           harness.HEADER_BLUE), 20, what="the header band")
            self.assertTrue(header)
            # wmctrl asks openbox to close the window, which sends the program WM_DELETE_WINDOW.
            display.run(["wmctrl", "-i", "-c", hex(window)])
            output, _ = app.communicate(timeout=20)
            self.assertEqual(app.returncode, 0, output)
            self.assertEqual(display.search("^%s$" % harness.TITLE), [])
        finally:
            harness.end_process(app)
            display.close()

    def test_autopkgtest_smoke_test_passes_on_the_unpacked_package(self):
        env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "WAYLAND_")) and k != "DISPLAY"}
        env.update(CHROMABOX_PREFIX=os.path.join(self.root, "usr"), TMPDIR=self.tmp)
        output = run(["sh", os.path.join(SOURCE, "debian", "tests", "smoke")], env=env, timeout=120)
        self.assertIn("chromabox ended with exit code 0", output)


def starts_and_ends_offscreen(binary, prefix, tmp):
    """Starts the program on Qt's offscreen platform in a copy of the examples, ends it with
    SIGTERM as a session would, and returns its exit code."""
    work = tempfile.mkdtemp(prefix="work dir ", dir=tmp)
    for path in glob.glob(os.path.join(prefix, "usr/share/doc/chromabox/examples/*")):
        shutil.copy(path, work)
    env = {k: v for k, v in os.environ.items() if not k.startswith("QT_")}
    env.update(QT_QPA_PLATFORM="offscreen", HOME=tmp)
    app = subprocess.Popen([binary], cwd=work, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True)
    try:
        time.sleep(1.5)
        if app.poll() is not None:
            raise AssertionError("%s ended at once with %d:\n%s" % (binary, app.returncode, app.communicate()[0]))
        app.send_signal(signal.SIGTERM)
        output, _ = app.communicate(timeout=20)
        print(output, end="")
        return app.returncode
    finally:
        harness.end_process(app)


def main():
    missing = [tool for tool in REQUIRED_TOOLS if shutil.which(tool) is None]
    if missing:
        print("not installed: %s; skipping the package test (tools/install-deps.sh test installs them)"
              % ", ".join(missing))
        return SKIP
    started = time.monotonic()
    program = unittest.main(argv=[sys.argv[0]], verbosity=2, exit=False)
    print("package test took %.0f s" % (time.monotonic() - started))
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
