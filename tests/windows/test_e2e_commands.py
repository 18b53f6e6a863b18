# SPDX-License-Identifier: MIT
"""The X11 tests of tests/e2e/test_commands.py, run on chromabox.exe under Wine, and the companion
found in the working folder, which Windows searches before the PATH."""

import os
import unittest

import e2e_harness  # first: it puts tests/e2e on the path
import test_commands
from harness import FAKE_COMPANION, fixture, poll


class WineCommandsTest(e2e_harness.WineTestCase, test_commands.CommandsTest):

    def test_database_finds_the_companion_in_the_working_folder(self):
        app = self.chromabox({"Chromabox.ini": fixture("three.ini")}, fake_companion=False)
        companion = os.path.join(app.workdir, "Pigmora.exe")
        with open(companion, "w") as f:
            f.write(FAKE_COMPANION.format(log=app.companion_log))
        os.chmod(companion, 0o755)
        app.launch()
        app.click_button("Database")
        poll(lambda: len(app.companion_starts()) == 1, 10, what="the companion in the working folder to start")
        _, cwd, argc, args = app.companion_starts()[0]
        self.assertEqual((cwd, argc, args), (os.path.realpath(app.workdir), "0", ""))
        app.click_button("Quit")
        self.assert_clean_exit(app)


cannot_run = e2e_harness.cannot_run


if __name__ == "__main__":
    unittest.main()
