# SPDX-License-Identifier: MIT
"""chromabox-import.exe under Wine, in a prefix of its own, against the Linux program.

Each case runs the Windows program and the Linux build's chromabox-import (the reference) on the
same small palette files in two fresh folders with the same command line, and compares what they
did: exit code, the bytes of standard output and of the messages, and every file of the folder
afterwards. Same input, same bytes: no CR LF slipped into a list on standard output, a new list is
UTF-8 with a byte-order mark, an existing list is refused by -o and kept by -a as .bak, names with
blanks and letters beyond ASCII reach the files and the list. Then the Windows-only cases: a list
that another program holds open without sharing is left as it was, with nothing beside it; and on a
console (Wine makes one for a terminal) names beyond ASCII show as they are, not as the bytes of
UTF-8 read in the console's code page."""

import os
import pty
import re
import select
import subprocess
import sys
import time
import unittest

import wine_harness as wh

PROGRAM = wh.built("chromabox-import.exe")
HOLDER = wh.built("hold_file.exe")
REFERENCE = os.environ.get("CHROMABOX_IMPORT_REFERENCE") or os.path.join(wh.REPO, "build", "import", "chromabox-import")
CORPUS = os.path.join(wh.REPO, "fuzz", "corpus")
BOM = b"\xef\xbb\xbf"
# A file name with blanks and letters beyond Latin-1; a hex list has no palette name of its own, so
# the palette is named after the file.
ODD_NAME = "Farben \u00e4 \u65e5\u672c palette.hex"
ODD_LIST = "Liste \u00e9 \u65e5\u672c.ini"

# Every folder a case runs in starts with these files: {name: file under fuzz/corpus}. The files of
# palette_file_fuzz start with a byte of the fuzz target's own, which is left out.
FIXTURES = {
    "gimp.gpl": "palette_file_fuzz/gimp.gpl",
    "groups.ase": "palette_file_fuzz/groups.ase",
    "swatches.aco": "palette_file_fuzz/swatches.aco",
    "jasc.pal": "palette_file_fuzz/jasc.pal",
    "riff.pal": "riff_pal_fuzz/three.pal",
    "paintnet.txt": "palette_file_fuzz/paintnet.txt",
    "list.hex": "palette_file_fuzz/list.hex",
    "style.css": "palette_file_fuzz/style.css",
    "table.soc": "palette_file_fuzz/table.soc",
    "lying.ase": "ase_fuzz/lying-count.ase",
    ODD_NAME: "palette_file_fuzz/list.hex",
    "crlf.ini": "list_file_fuzz/example-crlf.ini",
    "cr.ini": "list_file_fuzz/cr-only.ini",
    "latin1.ini": "list_file_fuzz/latin1.ini",
    ODD_LIST: "list_file_fuzz/example.ini",
}
ALL_FORMATS = ["gimp.gpl", "groups.ase", "swatches.aco", "jasc.pal", "riff.pal", "paintnet.txt", "list.hex",
               "style.css", "table.soc"]

# name, command line (run twice when `twice`), exit code
CASES = [
    ("standard output, every format", ALL_FORMATS, 0),
    ("standard output, a name with blanks and letters beyond ASCII", [ODD_NAME], 0),
    ("dry run", ["-n", "-a", "crlf.ini", "groups.ase"], 0),
    ("new list", ["-o", "new.ini", "gimp.gpl", "swatches.aco"], 0),
    ("new list named beyond ASCII", ["-o", "Neu \u00fc \u65e5.ini", ODD_NAME], 0),
    ("new list refused over an existing one", ["-o", "crlf.ini", "gimp.gpl"], 1),
    ("added to a CR LF list", ["-a", "crlf.ini", "groups.ase", "riff.pal"], 0),
    ("added to a CR-only list", ["-a", "cr.ini", "style.css"], 0),
    ("added to a Latin-1 list, which becomes UTF-8", ["-a", "latin1.ini", ODD_NAME], 0),
    ("added to a list named beyond ASCII", ["-a", ODD_LIST, "table.soc"], 0),
    ("a file whose count lies", ["-a", "crlf.ini", "gimp.gpl", "lying.ase"], 1),
    ("a missing file", ["-o", "new.ini", "missing.gpl"], 1),
    ("a missing list", ["-a", "missing.ini", "gimp.gpl"], 1),
    ("no file", ["-o", "new.ini"], 2),
    ("an unknown option", ["-x", "gimp.gpl"], 2),
    ("help", ["--help"], 0),
    ("version", ["--version"], 0),
]


def folder_files(folder):
    """{relative name: bytes} of every file in folder."""
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = f.read()
    return files


def cannot_run():
    for path in (PROGRAM, HOLDER, REFERENCE):
        if not os.path.isfile(path):
            return f"no {path}"
    return None


class Import(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = wh.WinePrefix()
        cls.addClassCleanup(cls.prefix.close)
        cls.serial = 0

    def fresh_folder(self, side):
        Import.serial += 1
        folder = os.path.join(self.prefix.tmp, f"{side}-{Import.serial}")
        os.makedirs(folder)
        for name, source in FIXTURES.items():
            with open(os.path.join(CORPUS, source), "rb") as f:
                data = f.read()
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data[1:] if source.startswith("palette_file_fuzz/") else data)
        return folder

    def windows(self, args, folder):
        result = self.prefix.wine([PROGRAM, *args], cwd=folder, check=False, timeout=60)
        return result.returncode, result.stdout, result.stderr

    def linux(self, args, folder):
        result = subprocess.run([REFERENCE, *args], cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=60)
        return result.returncode, result.stdout, result.stderr

    def test_same_bytes_as_the_linux_program(self):
        for name, args, code in CASES:
            with self.subTest(case=name):
                linux_folder, windows_folder = self.fresh_folder("linux"), self.fresh_folder("windows")
                before = folder_files(windows_folder)
                expected = self.linux(args, linux_folder)
                got = self.windows(args, windows_folder)
                self.assertEqual(code, expected[0], f"the reference's exit code: {expected[2]!r}")
                self.assertEqual(expected, got, "(exit code, standard output, messages)")
                after = folder_files(windows_folder)
                self.assertEqual(folder_files(linux_folder), after, "the files afterwards")
                if code != 0:
                    self.assertEqual(before, after, "nothing changed")
                # What the cases stand for, beyond being alike.
                if args[0] == "-o" and code == 0:
                    self.assertTrue(after[args[1]].startswith(BOM), "a new list is UTF-8 with a byte-order mark")
                if args[0] == "-a" and code == 0:
                    self.assertEqual(before[args[1]], after[args[1] + ".bak"], "the previous version kept")
                    self.assertNotEqual(before[args[1]], after[args[1]])
                if name.startswith("standard output"):
                    self.assertNotIn(b"\r", got[1], "LF line ends, as a new list has")
                    self.assertTrue(got[1].startswith(BOM))
                if args[1:2] == ["crlf.ini"] and code == 0:
                    self.assertEqual(after["crlf.ini"].count(b"\n"), after["crlf.ini"].count(b"\r\n"),
                                     "the list's CR LF line ends kept")

    def test_adding_twice_keeps_each_previous_version(self):
        folder = self.fresh_folder("windows")
        first = folder_files(folder)["crlf.ini"]
        self.assertEqual(0, self.windows(["-a", "crlf.ini", "gimp.gpl"], folder)[0])
        second = folder_files(folder)["crlf.ini"]
        code, out, err = self.windows(["-a", "crlf.ini", "table.soc"], folder)
        self.assertEqual(0, code, err)
        self.assertIn(b"kept as crlf.ini.bak2", out)
        files = folder_files(folder)
        self.assertEqual((first, second), (files["crlf.ini.bak"], files["crlf.ini.bak2"]))

    def test_a_list_held_open_without_sharing_is_left_alone(self):
        """Another program holds the list: reading and writing it (share nothing), or only reading it
        (share reads: the list reads, but cannot be replaced). Either way -a fails with exit code 1,
        names the list, and leaves the folder as it was: no .bak, no file beside it."""
        for access, share in (("rw", "-"), ("r", "r")):
            with self.subTest(access=access, share=share):
                folder = self.fresh_folder("windows")
                before = folder_files(folder)
                holder = subprocess.Popen(
                    ["wine", HOLDER, wh.windows_path(os.path.join(folder, "crlf.ini")), access, share, "-", "-"],
                    env=self.prefix.env(), stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                    start_new_session=True)
                try:
                    self.assertEqual(b"ready\n", holder.stdout.readline(), "hold_file.exe holds the list")
                    code, out, err = self.windows(["-a", "crlf.ini", "gimp.gpl"], folder)
                    self.assertEqual(1, code, f"exit code; {out!r} {err!r}")
                    self.assertTrue(err.startswith(b"chromabox-import: crlf.ini: "), err)
                    self.assertEqual(b"", out)
                    self.assertEqual(before, folder_files(folder), "nothing changed")
                finally:
                    holder.stdin.close()
                    holder.stdout.close()
                    try:
                        holder.wait(30)
                    except subprocess.TimeoutExpired:
                        wh.end_process(holder)
                self.assertEqual(0, holder.returncode)
                # Let go, the same command adds.
                self.assertEqual(0, self.windows(["-a", "crlf.ini", "gimp.gpl"], folder)[0])

    def test_a_console_shows_names_beyond_ascii(self):
        """On a terminal Wine gives the program a console, which it draws with escape sequences and
        wraps at 80 columns: without those, the text is what the Linux program writes."""
        for name, args in (("a message", ["-o", "new.ini", "Fehlt \u00e4 \u65e5\u672c.gpl"]),
                           ("a dry run", ["-n", "-o", "new.ini", ODD_NAME])):
            with self.subTest(case=name):
                linux_folder, windows_folder = self.fresh_folder("linux"), self.fresh_folder("windows")
                code, out, err = self.linux(args, linux_folder)
                main, sub = pty.openpty()
                proc = subprocess.Popen(["wine", PROGRAM, *args], cwd=windows_folder, env=self.prefix.env(),
                                        stdin=sub, stdout=sub, stderr=sub, start_new_session=True)
                os.close(sub)
                shown = b""
                try:
                    # Until the program has ended and its console has drawn nothing for a moment; the
                    # terminal may stay open in Wine's server.
                    deadline = time.monotonic() + 60
                    while time.monotonic() < deadline:
                        if not select.select([main], [], [], 0.5)[0]:
                            if proc.poll() is not None:
                                break
                            continue
                        try:
                            chunk = os.read(main, 4096)
                        except OSError:  # every end of the terminal is closed
                            break
                        shown += chunk
                    self.assertEqual(code, proc.wait(30))
                finally:
                    os.close(main)
                    wh.end_process(proc)
                text = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]|[\r\n]", b"", shown)
                self.assertIn("\u65e5\u672c".encode(), text)
                self.assertEqual(re.sub(rb"[\r\n]", b"", out + err), text)


if __name__ == "__main__":
    reason = cannot_run()
    if reason:
        print(reason)
        sys.exit(77)
    unittest.main(verbosity=2)
