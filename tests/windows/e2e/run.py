# SPDX-License-Identifier: MIT
"""Runs the Windows end-to-end test modules: python3 tests/windows/e2e/run.py test_wine_window [...]

Exits 77 (CTest's skip code) when Wine or Xvfb is missing, or when there is no chromabox.exe
(tools/windows.sh builds it); any other failure is a failure."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import wine_harness  # noqa: E402


def main():
    modules = sys.argv[1:] or ["test_wine_window", "test_wine_palettes", "test_wine_clipboard", "test_wine_startup",
                                "test_wine_commands"]
    missing = wine_harness.tools_missing()
    if missing:
        print(f"missing tools: {', '.join(missing)}: skipping the Windows end-to-end tests")
        return 77
    if not os.path.isfile(wine_harness.WIN_BINARY):
        print(f"no program to test at {wine_harness.WIN_BINARY} (sh tools/windows.sh builds it)")
        return 77
    program = unittest.main(module=None, argv=[sys.argv[0], *modules], verbosity=2, exit=False)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
