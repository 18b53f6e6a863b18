# SPDX-License-Identifier: MIT
"""Runs Wayland end-to-end test modules: python3 tests/wayland/run.py test_sway [test_mutter ...]
CHROMABOX_DRAWING=egl|shm|default chooses how Qt draws the window (drawing.py); unset, Qt chooses.

Exits 77 (CTest's skip code here) when the compositor a module needs is missing or cannot start
here, printing why; any other failure is a failure."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import sway_harness  # noqa: E402

SKIP = 77


class Result(unittest.TextTestResult):
    """Counts the tests that were skipped because the compositor could not run."""

    def addError(self, test, err):
        if issubclass(err[0], sway_harness.CannotRun):
            self.cannot_run = getattr(self, "cannot_run", []) + [str(err[1])]
            return
        super().addError(test, err)


def main():
    modules = sys.argv[1:]
    if not os.access(sway_harness.BINARY, os.X_OK):
        print(f"no program to test at {sway_harness.BINARY} (set CHROMABOX_BINARY)")
        return 1
    suite = unittest.defaultTestLoader.loadTestsFromNames(modules)
    runner = unittest.TextTestRunner(verbosity=2, resultclass=Result)
    result = runner.run(suite)
    reasons = getattr(result, "cannot_run", [])
    if reasons and result.wasSuccessful() and result.testsRun == 0 or reasons and not result.failures \
            and not result.errors:
        print("SKIP: " + "; ".join(sorted(set(reasons))))
        return SKIP
    return 0 if result.wasSuccessful() and not reasons else 1


if __name__ == "__main__":
    sys.exit(main())
