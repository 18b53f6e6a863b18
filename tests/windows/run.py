# SPDX-License-Identifier: MIT
"""Runs the Windows build's tests under Wine, each in a Wine prefix of its own:
    python3 tests/windows/run.py palette_tests    the palette library's unit tests (GoogleTest)
    python3 tests/windows/run.py libpng           the Windows build's libpng and zlib (png_check.exe)
    python3 tests/windows/run.py harness          the Wine harness on a bare window (test_harness.py)
    python3 tests/windows/run.py import           chromabox-import.exe against the Linux program (test_import.py)
    python3 tests/windows/run.py test_x [...]     other test modules of this folder

The programs come from build-windows/ (sh tools/windows.sh; CHROMABOX_WINDOWS_BUILD names another
folder). Exits 77 (CTest's skip code here) when Wine or the Windows build is missing, unless
CHROMABOX_WINDOWS_REQUIRED=1 (tools/test.sh), which makes that a failure."""

import importlib
import os
import struct
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import wine_harness as wh  # noqa: E402

SKIP = 77


def cannot(reason):
    required = os.environ.get("CHROMABOX_WINDOWS_REQUIRED") == "1"
    print(f"{reason} (sh tools/windows.sh installs and builds what is needed)")
    return 1 if required else SKIP


def palette_tests():
    program = wh.built("palette_tests.exe")
    if not os.path.exists(program):
        return cannot(f"no {program}")
    with wh.WinePrefix() as prefix:
        # hold_file.exe, which some tests start, lies beside the tests.
        result = prefix.wine([program, "--gtest_color=no"], cwd=wh.BUILD, timeout=600, check=False)
    sys.stdout.write(result.stdout.decode(errors="replace"))
    sys.stdout.write(result.stderr.decode(errors="replace"))
    return result.returncode


def libpng():
    """png_check.exe decodes PNGs with the Windows build's libpng and zlib as ImageMagick does: the
    example logo, and the same as an indexed PNG in a folder whose name is not ASCII."""
    program = wh.built("png_check.exe")
    if not os.path.exists(program):
        return cannot(f"no {program}")
    logo = os.path.join(wh.REPO, "examples", "Palette Logo.png")
    with wh.WinePrefix() as prefix:
        folder = os.path.join(prefix.tmp, "logos \u00e9\u65e5")
        os.makedirs(folder)
        indexed = os.path.join(folder, "indexed.png")
        subprocess.run(["convert", logo, "PNG8:" + indexed], check=True, timeout=30)
        failures = 0
        for png in (logo, indexed):
            raw = subprocess.run(["convert", png, "-depth", "8", "rgba:-"], stdout=subprocess.PIPE, check=True,
                                 timeout=30).stdout
            with open(png, "rb") as f:
                width, height = struct.unpack(">II", f.read(24)[16:24])
            expected = f"{width} {height} {sum(raw)}"
            result = prefix.wine([program, wh.windows_path(png)], check=False)
            got = result.stdout.decode(errors="replace").strip()
            print(f"{png}: {got!r} (expected {expected!r}, exit code {result.returncode})")
            if result.returncode != 0 or got != expected:
                failures += 1
    return 1 if failures else 0


def main():
    names = sys.argv[1:] or ["palette_tests", "libpng", "harness", "import"]
    missing = wh.tools_missing()
    if "wine" in missing or "Xvfb" in missing:
        return cannot(f"missing {', '.join(missing)}")
    if missing:
        print(f"missing tools: {', '.join(missing)} (tools/install-deps.sh windows installs them)")
        return 1
    code = 0
    modules = []
    for name in names:
        if name == "palette_tests":
            code = code or palette_tests()
        elif name == "libpng":
            code = code or libpng()
        else:
            module = {"harness": "test_harness", "import": "test_import"}.get(name, name)
            reason = getattr(importlib.import_module(module), "cannot_run", lambda: None)()
            if reason:
                return cannot(f"{module} cannot run: {reason}")
            modules.append(module)
    if modules:
        program = unittest.main(module=None, argv=[sys.argv[0], *modules], verbosity=2, exit=False)
        code = code or (0 if program.result.wasSuccessful() else 1)
    return code


if __name__ == "__main__":
    sys.exit(main())
