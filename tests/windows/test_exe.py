# SPDX-License-Identifier: MIT
"""build-windows/chromabox.exe as a file: it stands alone (no DLL but Windows' own), and its
resources carry the version record and the manifest (Common Controls 6, per-monitor DPI v2)."""

import os
import re
import shutil
import subprocess
import unittest

import wine_harness as wh

PROGRAM = wh.built("chromabox.exe")

# DLLs that every Windows 10 has; anything else would have to travel with the program.
WINDOWS_OWN = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "shell32.dll", "ole32.dll",
               "oleaut32.dll", "oleacc.dll", "advapi32.dll", "msvcrt.dll", "msimg32.dll", "shlwapi.dll"}


def cannot_run():
    return None if os.path.exists(PROGRAM) else f"no {PROGRAM}"


def utf16(text):
    return text.encode("utf-16-le")


class ExeTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        with open(PROGRAM, "rb") as f:
            cls.bytes = f.read()

    def test_needs_no_dll_but_windows_own(self):
        objdump = shutil.which("x86_64-w64-mingw32-objdump")
        if not objdump:
            self.skipTest("no x86_64-w64-mingw32-objdump")
        out = subprocess.run([objdump, "-p", PROGRAM], stdout=subprocess.PIPE, check=True, timeout=60).stdout.decode()
        dlls = {name.lower() for name in re.findall(r"DLL Name: (\S+)", out)}
        self.assertTrue(dlls, "the import table was read")
        self.assertLessEqual(dlls, WINDOWS_OWN, f"DLLs beyond Windows' own: {sorted(dlls - WINDOWS_OWN)}")

    def test_version_record(self):
        rows = [("ProductName", "Chromabox"), ("ProductVersion", "1.0"), ("FileVersion", "1.0"),
                ("FileDescription", "Chromabox colour-palette viewer"), ("OriginalFilename", "chromabox.exe")]
        for key, value in rows:
            with self.subTest(key=key):
                # A String entry: the key, its zero and padding to 32 bits, then the value and its zero.
                pattern = re.escape(utf16(key)) + b"(?:\x00\x00)+" + re.escape(utf16(value)) + b"\x00\x00"
                self.assertRegex(self.bytes, pattern)

    def test_manifest(self):
        start = self.bytes.find(b"<assembly")
        self.assertGreaterEqual(start, 0, "a manifest is embedded")
        manifest = self.bytes[start:self.bytes.find(b"</assembly>", start)].decode()
        self.assertRegex(manifest, r'name="Microsoft\.Windows\.Common-Controls"\s+version="6\.0\.0\.0"')
        self.assertIn("<dpiAwareness", manifest)
        self.assertIn("PerMonitorV2", manifest)
        self.assertIn("true/pm", manifest)


if __name__ == "__main__":
    unittest.main()
