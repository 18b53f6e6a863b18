#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The zip and the installer a Windows user gets, under Wine, with the program they carry.

tools/windows-package.sh packs build-windows/chromabox.exe (or $CHROMABOX_WINDOWS_EXE) into a
temporary folder. Then, in a Wine prefix of its own with a private HOME (Wine links Documents and
Desktop to it) and on a private Xvfb display with openbox:
  - the zip holds what it should, unpacked into a folder whose path has a blank the program started
    there shows the examples;
  - the installer, run silently, puts the program, the shortcut, the examples in Documents\\Chromabox
    and the uninstall entry where they belong; the shortcut is read from its bytes and the registry
    through `wine reg query`; started through the shortcut the program shows the examples;
  - the installer and its uninstaller carry the program's icon and a version record;
  - a person's own list in Documents\\Chromabox survives installing again and uninstalling, and after
    the uninstall nothing of the program is left;
  - while the program runs, installing and uninstalling stop with exit code 2 and change nothing;
  - installed again by hand, page by page with the Enter key, the last page's "Start Chromabox"
    starts the program in Documents\\Chromabox.
The steps run in order, each on what the one before left. Screenshots of the program go to
$CHROMABOX_SCREENSHOT_DIR when it is set. Exits 77 when there is no Windows program
to pack (tools/windows.sh builds it), unless CHROMABOX_WINDOWS_REQUIRED=1 and the Windows build is
one that makes it."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

SOURCE = os.environ.get("CHROMABOX_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import (BOX_YELLOW, HEADER_BLUE, LOGO_AT, NAME_LABEL, TITLE, WINDOW_TAN, Image, close_to,  # noqa: E402
                     code_box_rect, poll, swatch_rect)
import installer_formats as formats  # noqa: E402

SKIP = 77
EXE = os.environ.get("CHROMABOX_WINDOWS_EXE") or os.path.join(
    os.environ.get("CHROMABOX_WINDOWS_BUILD") or os.path.join(SOURCE, "build-windows"), "chromabox.exe")
EXAMPLES = os.path.join(SOURCE, "examples")
# Where the screenshots are kept for a person to look at; by default they go with the temporary folder.
SCREENSHOTS = os.environ.get("CHROMABOX_SCREENSHOT_DIR")
VERSION = "1.0"
STAMP = "1767225600"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Chromabox"
REQUIRED_TOOLS = ("wine", "wineserver", "winepath", "makensis", "zip", "x86_64-w64-mingw32-strip", "Xvfb", "openbox",
                  "xdotool", "wmctrl", "xwininfo", "xprop", "import", "convert", "identify")
ZIP_FOLDER = f"chromabox-{VERSION}"
ZIP_FILES = {"chromabox.exe", "chromabox-import.exe", "Chromabox.ini", "Palette Logo.png", "README.txt",
             "LICENSE.txt"}
PROGRAM_FILES = {"chromabox.exe", "chromabox-import.exe", "README.txt", "LICENSE.txt", "uninstall.exe",
                 "Examples/Chromabox.ini", "Examples/Palette Logo.png"}
# The command-line import, shipped beside the program.
IMPORT_EXE = os.path.join(os.path.dirname(EXE), "chromabox-import.exe")
EXAMPLE_FILES = ("Chromabox.ini", "Palette Logo.png")

# A person's own list, put over the example in Documents\Chromabox: its first palette is what the
# program must show once it is there.
OWN_LIST = b"; my palettes\r\nName1 = Corporate\r\nHexString1 = 112233,445566,778899,AABBCC,DDEEFF\r\n"


def first_palette_colours(path):
    """The five colours of palette 1 of a list file, as the swatches show them."""
    with open(path, "rb") as f:
        text = f.read().decode("utf-8-sig", errors="replace")
    codes = re.search(r"(?im)^\s*HexString1\s*=\s*(.*)$", text).group(1).split(",")
    return [tuple(int(c.strip().lstrip("#")[i:i + 2], 16) for i in (0, 2, 4)) for c in codes]


def run(argv, **kwargs):
    result = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kwargs)
    if result.returncode != 0:
        raise AssertionError(f"{argv} exited with {result.returncode}:\n{result.stdout}")
    return result.stdout


def relative_files(root):
    found = set()
    for folder, _, names in os.walk(root):
        found.update(os.path.relpath(os.path.join(folder, n), root).replace(os.sep, "/") for n in names)
    return found


def read(path):
    with open(path, "rb") as f:
        return f.read()


class WinePrefix:
    """A Wine prefix in a temporary folder, with HOME pointing beside it."""

    def __init__(self, root, display):
        self.path = os.path.join(root, "prefix")
        self.home = os.path.join(root, "home")
        os.makedirs(self.home)
        self.display = display
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("QT_", "WINE", "XDG_")) and k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env.update(WINEPREFIX=self.path, HOME=self.home, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        self.booted = False

    def boot(self):
        # Without a display, then waited for, so that the prefix's server and desktop process are
        # gone before programs start on the test's display.
        started = time.monotonic()
        run(["wine", "wineboot", "-i"], env=self.env, timeout=300)
        self.booted = True
        self.wait()
        print(f"Wine prefix made in {time.monotonic() - started:.0f} s", file=sys.stderr)

    def display_env(self):
        return dict(self.env, DISPLAY=self.display.name)

    def wine(self, *args, cwd=None, timeout=120):
        """Runs a Windows program to its end; returns its exit code and output."""
        result = subprocess.run(["wine", *args], env=self.display_env(), cwd=cwd, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True, timeout=timeout)
        return result.returncode, result.stdout

    def start(self, *args, cwd=None):
        return subprocess.Popen(["wine", *args], env=self.display_env(), cwd=cwd, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)

    def wait(self, timeout=120):
        """Waits until every process of the prefix has ended (the uninstaller goes on in a copy of itself)."""
        run(["wineserver", "-w"], env=self.env, timeout=timeout)

    def expand(self, text):
        """A Windows environment variable's value, as a Windows path."""
        code, out = self.wine("cmd", "/c", "echo", text)
        assert code == 0, out
        return out.strip()

    def unix(self, windows_path):
        result = subprocess.run(["winepath", "-u", windows_path], env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, timeout=60)
        assert result.returncode == 0 and result.stdout.strip(), f"winepath -u {windows_path}: {result.stderr}"
        return os.path.realpath(result.stdout.strip().splitlines()[-1])

    def close(self):
        if self.booted:
            subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=60)


class Installer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="chromabox-installer-")
        cls.display = cls.prefix = None
        try:
            out = os.path.join(cls.tmp, "out")
            stamp = {"SOURCE_DATE_EPOCH": STAMP}
            printed = run(["sh", os.path.join(SOURCE, "tools", "windows-package.sh"), EXE, out],
                          env=dict(os.environ, **stamp)).split()
            cls.zip, cls.setup = printed[-2], printed[-1]
            # The program as it is shipped: stripped, with the packages' time stamp in its header.
            cls.shipped = os.path.join(cls.tmp, "chromabox.exe")
            run(["x86_64-w64-mingw32-strip", "-o", cls.shipped, EXE], env=dict(os.environ, **stamp))
            cls.shipped_import = os.path.join(cls.tmp, "chromabox-import.exe")
            run(["x86_64-w64-mingw32-strip", "-o", cls.shipped_import, IMPORT_EXE], env=dict(os.environ, **stamp))
            cls.display = harness.Display()
            cls.prefix = WinePrefix(cls.tmp, cls.display)
            cls.prefix.boot()
            cls.profile = cls.prefix.expand("%USERPROFILE%")
            cls.install_dir = cls.prefix.expand("%LOCALAPPDATA%") + r"\Programs\Chromabox"
            cls.work_dir = cls.profile + r"\Documents\Chromabox"
            cls.shortcut = cls.prefix.expand("%APPDATA%") + r"\Microsoft\Windows\Start Menu\Programs\Chromabox.lnk"
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        if cls.prefix:
            cls.prefix.close()
        if cls.display:
            cls.display.close()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    # --- helpers ---------------------------------------------------------------------------------

    def program_window(self, timeout=30):
        def shown():
            windows = [w for w in self.display.search(f"^{re.escape(TITLE)}$") if self.display.is_viewable(w)]
            return windows[0] if len(windows) == 1 else None
        return poll(shown, timeout, 0.2, f'one window "{TITLE}" on the screen')

    def settled_screenshot(self, window, timeout=20):
        """A screenshot once two taken a moment apart are the same (the program has painted)."""
        shots = [self.display.screenshot(window)]

        def same():
            time.sleep(0.3)
            try:
                shots.append(self.display.screenshot(window))
            except RuntimeError:
                # Seen once on a busy machine right after the window came up: taken again.
                return False
            return shots[-1] == shots[-2]
        poll(same, timeout, 0, "the window to stop changing")
        return shots[-1]

    def assert_shows_palette(self, proc, list_file, logo, name):
        """The program's window shows palette 1 of list_file, and the logo if given, with no message;
        then it is closed as a person closes it and ends with exit code 0."""
        try:
            self.check_palette_shown(proc, list_file, logo, name)
        finally:
            harness.end_process(proc)

    def check_palette_shown(self, proc, list_file, logo, name):
        window = self.program_window()
        shot = self.settled_screenshot(window)
        shot.save_png(os.path.join(SCREENSHOTS or self.tmp, f"installer-{name}.png"))
        print(f"screenshot {name}: {shot.width} x {shot.height}", file=sys.stderr)
        self.assertEqual([], self.display.search("^Chromabox List$"), "no message about the list")
        self.assertEqual((harness.CLIENT_W, harness.CLIENT_H), (shot.width, shot.height), "client size")
        band = shot.crop(*harness.HEADER_BAND)
        blue = sum(1 for i in range(0, len(band.data), 3) if tuple(band.data[i:i + 3]) == HEADER_BLUE)
        self.assertGreater(blue, band.width * band.height // 2, "the header band is blue")
        tan = sum(1 for i in range(0, len(shot.data), 3) if tuple(shot.data[i:i + 3]) == WINDOW_TAN)
        self.assertGreater(tan, shot.width * shot.height // 5, "the window is tan")
        for k, colour in enumerate(first_palette_colours(list_file), start=1):
            x, y, w, h = swatch_rect(k)
            inner = shot.crop(x + w // 4, y + h // 4, w // 2, h // 2)
            self.assertEqual({colour}, inner.colours(), f"swatch {k} of palette 1 of {list_file}")
            # Under it, the code in dark text on a yellow box.
            box = shot.crop(*code_box_rect(k)).colours()
            self.assertIn(BOX_YELLOW, box, f"code box {k}")
            self.assertTrue(any(sum(c) < 200 for c in box), f"a code in box {k}")
        self.assertTrue(any(close_to(c, (255, 255, 255), 10) for c in shot.crop(*NAME_LABEL).colours()),
                        "the palette's name in white")
        if logo:
            size = self.display.run(["identify", "-format", "%w %h", logo]).split()
            w, h = int(size[0]), int(size[1])
            expected = Image.from_ppm(self.display.run(
                ["convert", "-size", f"{w}x{h}", "xc:rgb(0,103,153)", logo, "-composite", "-depth", "8", "ppm:-"],
                binary=True))
            actual = shot.crop(LOGO_AT[0], LOGO_AT[1], w, h)
            worst = max(abs(a - b) for a, b in zip(actual.data, expected.data))
            self.assertLessEqual(worst, 6, "the logo drawn over the band")
        else:
            logo_box = shot.crop(LOGO_AT[0], LOGO_AT[1], 50, 40)
            self.assertEqual({HEADER_BLUE}, logo_box.colours(), "no logo: the band shows through")
        self.display.run(["wmctrl", "-i", "-c", hex(window)])
        if proc:
            self.assertEqual(0, proc.wait(30), "exit code after a close request")
        else:
            poll(lambda: not self.display.search(f"^{re.escape(TITLE)}$"), 30, 0.2, "the window to go")

    def start_from_shortcut(self):
        # start.exe opens the link as Explorer does, in the link's working folder, and /wait makes
        # it end with the program and pass on its exit code.
        return self.prefix.start("start", "/wait", self.shortcut)

    def install(self):
        code, out = self.prefix.wine(self.setup, "/S")
        self.assertEqual(0, code, f"silent install:\n{out}")
        self.prefix.wait()

    def registry(self):
        """The uninstall entry's values as {name: (type, value)}, or None when the key is missing."""
        code, out = self.prefix.wine("reg", "query", UNINSTALL_KEY)
        if code != 0:
            return None
        values = {}
        for line in out.splitlines():
            m = re.match(r"^\s+(\S+)\s+(REG_\w+)\s+(.*?)\s*$", line)
            if m:
                values[m.group(1)] = (m.group(2), m.group(3))
        return values

    # --- the zip -------------------------------------------------------------------------------

    def test_01_zip_unpacked_into_a_folder_with_a_blank_shows_the_examples(self):
        with zipfile.ZipFile(self.zip) as z:
            names = z.namelist()
            self.assertEqual({f"{ZIP_FOLDER}/{n}" for n in ZIP_FILES}, set(names), "the zip's files, in one folder")
            self.assertEqual(read(self.shipped), z.read(f"{ZIP_FOLDER}/chromabox.exe"), "the program, stripped")
            self.assertEqual(read(self.shipped_import), z.read(f"{ZIP_FOLDER}/chromabox-import.exe"),
                             "the import, stripped")
            for name in EXAMPLE_FILES:
                self.assertEqual(read(os.path.join(EXAMPLES, name)), z.read(f"{ZIP_FOLDER}/{name}"), name)
            licence = read(os.path.join(SOURCE, "LICENSE")) + b"\n\n" + read(
                os.path.join(SOURCE, "packaging", "windows", "THIRD-PARTY.txt"))
            readme = read(os.path.join(SOURCE, "packaging", "windows", "README-Windows.txt"))
            for name, text in (("README.txt", readme), ("LICENSE.txt", licence)):
                self.assertEqual(text.replace(b"\n", b"\r\n"), z.read(f"{ZIP_FOLDER}/{name}"),
                                 f"{name} with Windows line ends")
            # Desktop\Palette Tools: Wine links Desktop to HOME.
            target = os.path.join(self.prefix.home, "Palette Tools")
            z.extractall(target)
        folder = os.path.join(target, ZIP_FOLDER)
        # Double-clicking a program starts it in its own folder.
        proc = self.prefix.start(os.path.join(folder, "chromabox.exe"), cwd=folder)
        self.assert_shows_palette(proc, os.path.join(folder, "Chromabox.ini"),
                                  os.path.join(folder, "Palette Logo.png"), "zip")

    # --- the installer -----------------------------------------------------------------------

    def test_02_silent_install_puts_the_files_in_place(self):
        self.install()
        program = self.prefix.unix(self.install_dir)
        self.assertEqual(PROGRAM_FILES, relative_files(program), self.install_dir)
        self.assertEqual(read(self.shipped), read(os.path.join(program, "chromabox.exe")))
        self.assertEqual(read(self.shipped_import), read(os.path.join(program, "chromabox-import.exe")))
        # The installed import runs where it was put.
        self.assertEqual((0, f"chromabox-import {VERSION}\n"),
                         self.prefix.wine(self.install_dir + r"\chromabox-import.exe", "--version"))
        work = self.prefix.unix(self.work_dir)
        self.assertTrue(work.startswith(os.path.realpath(self.prefix.home) + os.sep),
                        f"Documents\\Chromabox is in the private HOME, not {work}")
        self.assertEqual(set(EXAMPLE_FILES), relative_files(work))
        for name in EXAMPLE_FILES:
            self.assertEqual(read(os.path.join(EXAMPLES, name)), read(os.path.join(work, name)), name)
            self.assertEqual(read(os.path.join(EXAMPLES, name)), read(os.path.join(program, "Examples", name)), name)

    def test_03_shortcut_starts_the_program_in_documents_chromabox(self):
        link = formats.read_shell_link(read(self.prefix.unix(self.shortcut)))
        rows = [("target", self.install_dir + r"\chromabox.exe"),
                ("working_dir", self.work_dir),
                ("icon_location", self.install_dir + r"\chromabox.exe"),
                ("arguments", "")]
        for field, expected in rows:
            with self.subTest(field=field):
                self.assertEqual(expected.lower(), link.get(field, "").lower(), f"{field} of {link}")
        self.assertEqual(1, link["show_command"], "shown normally")

    def test_04_uninstall_entry_in_the_registry(self):
        values = self.registry()
        self.assertIsNotNone(values, UNINSTALL_KEY)
        exe = self.install_dir + r"\chromabox.exe"
        uninstaller = self.install_dir + r"\uninstall.exe"
        rows = [("DisplayName", ("REG_SZ", "Chromabox")),
                ("DisplayVersion", ("REG_SZ", VERSION)),
                ("Publisher", ("REG_SZ", "The Chromabox developers")),
                ("DisplayIcon", ("REG_SZ", exe + ",0")),
                ("InstallLocation", ("REG_SZ", self.install_dir)),
                ("UninstallString", ("REG_SZ", f'"{uninstaller}"')),
                ("QuietUninstallString", ("REG_SZ", f'"{uninstaller}" /S')),
                ("NoModify", ("REG_DWORD", "0x1")),
                ("NoRepair", ("REG_DWORD", "0x1"))]
        for name, expected in rows:
            with self.subTest(value=name):
                self.assertEqual(expected, values.get(name))
        kind, size = values["EstimatedSize"]
        self.assertEqual("REG_DWORD", kind)
        program = self.prefix.unix(self.install_dir)
        actual = sum(os.path.getsize(os.path.join(program, f)) for f in PROGRAM_FILES) / 1024
        self.assertLess(abs(int(size, 16) - actual), actual * 0.05 + 8, f"EstimatedSize {int(size, 16)} KiB")

    def test_05_started_from_the_shortcut_shows_the_examples(self):
        work = self.prefix.unix(self.work_dir)
        self.assert_shows_palette(self.start_from_shortcut(), os.path.join(work, "Chromabox.ini"),
                                  os.path.join(work, "Palette Logo.png"), "shortcut")

    def test_06_installer_and_uninstaller_carry_the_icon_and_a_version_record(self):
        icon = formats.read_ico(read(os.path.join(SOURCE, "data", "icons", "chromabox.ico")))
        for name, path in (("installer", self.setup),
                           ("uninstaller", os.path.join(self.prefix.unix(self.install_dir), "uninstall.exe"))):
            with self.subTest(program=name):
                resources = formats.read_resources(read(path))
                self.assertEqual(sorted(icon), sorted(formats.group_icon_images(resources)), "the program's icon")
                fixed, strings = formats.version_strings(next(iter(resources[formats.RT_VERSION].values())))
                self.assertEqual((1, 0, 0, 0), fixed)
                for key, value in (("ProductName", "Chromabox"), ("ProductVersion", VERSION),
                                   ("CompanyName", "The Chromabox developers")):
                    self.assertEqual(value, strings.get(key), key)
                self.assertIn("Chromabox", strings.get("FileDescription", ""))

    def test_07_a_persons_own_list_survives_installing_again(self):
        work = self.prefix.unix(self.work_dir)
        own = os.path.join(work, "Chromabox.ini")
        with open(own, "wb") as f:
            f.write(OWN_LIST)
        # Their own list goes without our logo; installing again must not bring it back.
        os.remove(os.path.join(work, "Palette Logo.png"))
        os.utime(own, (1_700_000_000, 1_700_000_000))
        self.install()
        self.assertEqual(OWN_LIST, read(own), "the person's list keeps its bytes")
        self.assertEqual(1_700_000_000, os.stat(own).st_mtime, "and its modification time")
        self.assertEqual({"Chromabox.ini"}, relative_files(work), "no example logo beside a person's own list")
        program = self.prefix.unix(self.install_dir)
        self.assertEqual(PROGRAM_FILES, relative_files(program), f"{program}: {os.listdir(os.path.dirname(program))}")
        self.assert_shows_palette(self.start_from_shortcut(), own, None, "own-list")

    def test_08_while_the_program_runs_installing_and_uninstalling_change_nothing(self):
        """Windows keeps a running program's file open: the installer and the uninstaller say so and,
        silently, end with exit code 2 without having changed anything."""
        program = self.prefix.unix(self.install_dir)

        def state():
            files = {name: read(os.path.join(program, name)) for name in relative_files(program)}
            return files, self.registry(), os.path.exists(self.prefix.unix(self.shortcut))
        before = state()
        proc = self.start_from_shortcut()
        try:
            self.program_window()
            install_code, _ = self.prefix.wine(self.setup, "/S")
            after_install = state()
            # _?= runs the uninstaller in place and to its end, so that its exit code is the real one.
            uninstall_code, _ = self.prefix.wine(self.install_dir + r"\uninstall.exe", "/S", "_?=" + self.install_dir)
            after_uninstall = state()
            changed = [step for step, after in (("install", after_install), ("uninstall", after_uninstall))
                       if after != before]
            self.assertEqual(([], 2, 2), (changed, install_code, uninstall_code),
                             "(what changed, exit codes of the installer and the uninstaller)")
        except BaseException:
            harness.end_process(proc)
            raise
        work = self.prefix.unix(self.work_dir)
        self.assert_shows_palette(proc, os.path.join(work, "Chromabox.ini"), None, "running")

    def test_09_uninstall_removes_the_program_and_leaves_the_persons_files(self):
        values = self.registry()
        self.assertIsNotNone(values, UNINSTALL_KEY)
        # As an administrator's tool does: the quiet command line from the registry.
        command = values["QuietUninstallString"][1]
        m = re.fullmatch(r'"([^"]+)" (.*)', command)
        code, out = self.prefix.wine(m.group(1), *m.group(2).split())
        self.assertEqual(0, code, out)
        # The uninstaller goes on in a copy of itself in the temporary folder, so that it can
        # remove itself; it is done when the prefix has no process left.
        self.prefix.wait()
        program = self.prefix.unix(self.install_dir)
        self.assertFalse(os.path.exists(program) and relative_files(program),
                         f"files left in {self.install_dir}: {os.path.exists(program) and relative_files(program)}")
        self.assertFalse(os.path.exists(program), f"{self.install_dir} removed")
        self.assertFalse(os.path.exists(self.prefix.unix(self.shortcut)), "the shortcut removed")
        self.assertIsNone(self.registry(), "the uninstall entry removed")
        work = self.prefix.unix(self.work_dir)
        self.assertEqual(OWN_LIST, read(os.path.join(work, "Chromabox.ini")), "the person's list stays")
        self.assertEqual({"Chromabox.ini"}, relative_files(work))


    def test_10_installing_by_hand_and_starting_from_the_last_page(self):
        """Welcome, folder, Install, and Finish with "Start Chromabox" ticked as it comes: the program
        starts in Documents\\Chromabox, on the person's list that is still there."""
        installer = subprocess.Popen(["wine", self.setup], env=self.prefix.display_env(), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            title = f"^Chromabox {re.escape(VERSION)} Setup$"
            window = poll(lambda: [w for w in self.display.search(title) if self.display.is_viewable(w)], 60, 0.2,
                          "the installer's window")[0]
            program = self.prefix.unix(self.install_dir)
            pages = [("Welcome", lambda: True),
                     ("Choose Install Location", lambda: True),
                     # The uninstall entry's size is the last thing the installation writes.
                     ("Completing", lambda: "EstimatedSize" in (self.registry() or {}))]
            for page, ready in pages:
                with self.subTest(page=page):
                    poll(ready, 60, 0.2, f"the page {page}")
                    before = self.settled_screenshot(window)
                    self.display.activate(window)
                    self.display.key("Return")
                    if page != pages[-1][0]:
                        poll(lambda: self.display.screenshot(window) != before, 30, 0.2, f"the page after {page}")
            work = self.prefix.unix(self.work_dir)
            self.assert_shows_palette(None, os.path.join(work, "Chromabox.ini"), None, "finish-page")
            self.assertEqual(0, installer.wait(30), "the installer's exit code")
        finally:
            harness.end_process(installer)
        self.assertEqual(OWN_LIST, read(os.path.join(work, "Chromabox.ini")))
        self.assertEqual(PROGRAM_FILES, relative_files(program))
        self.assertEqual("Chromabox", self.registry()["DisplayName"][1])


def builds_program():
    """Whether the Windows build folder beside EXE is one whose build makes chromabox.exe."""
    try:
        with open(os.path.join(os.path.dirname(EXE), "build.ninja"), encoding="utf-8", errors="replace") as f:
            return "chromabox.exe" in f.read()
    except OSError:
        return True


def main():
    if not os.path.isfile(EXE):
        # The README's test command builds the Windows version first and says that its programs must
        # be there: a failure then, unless that build makes no chromabox.exe at all.
        required = os.environ.get("CHROMABOX_WINDOWS_REQUIRED") == "1" and builds_program()
        print(f"no Windows program at {EXE} (sh tools/windows.sh builds it)"
              + ("" if required else ": skipping the installer tests"))
        return 1 if required else SKIP
    missing = [t for t in REQUIRED_TOOLS if shutil.which(t) is None]
    if missing:
        print(f"missing tools: {', '.join(missing)} (tools/install-deps.sh test installs them)")
        return 1
    program = unittest.main(argv=[sys.argv[0], *sys.argv[1:]], verbosity=2, exit=False, failfast=True)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
