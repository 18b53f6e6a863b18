# SPDX-License-Identifier: MIT
"""Starts Orca for a test: private settings in the folder given as the first argument, the debug
log in the second, and speech through chromabox_test_speech (which writes what Orca says to a
file) instead of a speech daemon.

Orca's own launcher refuses to start while another Orca of the same user runs; a test must not
depend on what else runs on the machine, so this starts Orca's main loop directly."""

import os
import sys

prefs, debug_log = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from orca import debug  # noqa: E402

debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(debug_log, "w", encoding="utf-8")

from orca import orca  # noqa: E402

manager = orca.getSettingsManager()
manager.activate(prefs, {"speechServerFactory": "chromabox_test_speech", "speechServerInfo": None,
                         "enableSpeech": True, "enableBraille": False, "enableSound": False})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
