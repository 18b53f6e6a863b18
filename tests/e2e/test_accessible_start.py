# SPDX-License-Identifier: MIT
"""Whether assistive technology hears Chromabox start, start after start.

Qt's AT-SPI bridge joins the accessibility bus while the program starts, in the background; a window
activated or a focus moved before it has joined is never reported on its own. So the program is
started many times with a listener (and, in a second set, Orca) already running, as a blind user's
desktop has them, and every start must be heard, once: the window's activation, and the focus the
first Tab gives the first code box (for the listener, pressed the moment the window is active).

CHROMABOX_START_RUNS and CHROMABOX_START_ORCA_RUNS set how many starts each set makes (30 and 10).
Each set writes how many of its starts were heard to standard error, whatever the outcome.

Shares the private display and buses of test_accessibility (one per process: pyatspi joins the
accessibility bus once). Run it with the system's Python, as that module."""

import os
import sys
import time

import test_accessibility as a11y
from harness import poll

cannot_run = a11y.cannot_run
setUpModule = a11y.setUpModule
tearDownModule = a11y.tearDownModule

WINDOW = "Chromabox 1.0"
FIRST_BOX = "Colour 1 code"
# How long a start may take to be heard. A start that is heard at all is heard well within it; one
# that is not waits it out, so a set stops after a few of those: it has failed by then anyway.
HEARD_WITHIN = 8.0
ENOUGH_MISSES = 5


def runs(variable, default):
    return max(1, int(os.environ.get(variable, default)))


class StartEvents:
    """Window activations and focus arrivals, each with the process that reported it."""

    KINDS = ("window:activate", "focus:", "object:state-changed:focused")

    def __init__(self):
        self.seen = []
        a11y.pyatspi.Registry.registerEventListener(self._on_event, *self.KINDS)

    def _on_event(self, event):
        try:
            name = event.source.name if event.source else None
            pid = event.source.get_process_id() if event.source else None
        except Exception:  # an application that went away meanwhile
            name = pid = None
        self.seen.append((event.type, name, event.detail1, pid))

    def clear(self):
        a11y.pump(0.1)
        self.seen.clear()

    def activations(self, pid):
        return sum(t.startswith("window:activate") and n == WINDOW and p == pid for t, n, _, p in self.seen)

    def activated(self, pid):
        return self.activations(pid) > 0

    def focused(self, pid, name):
        return any(n == name and p == pid and (t.startswith("focus:") or d == 1)
                   for t, n, d, p in self.seen if not t.startswith("window:"))

    def close(self):
        a11y.pyatspi.Registry.deregisterEventListener(self._on_event, *self.KINDS)


class StartTestCase(a11y.A11yTestCase):

    def start_and_tab(self, app):
        """Starts the program and presses Tab as soon as the desktop has made its window active."""
        app.start()
        app.find_window()
        poll(lambda: self.display.active_window() == app.window, 20, what="the window to be active")
        app.key("Tab")

    def report(self, what, heard, total, misses, started):
        made = heard + len(misses)
        stopped = f", stopped after {made} starts" if made < total else ""
        print(f"\n{what}: {heard} of {total} starts heard ({time.monotonic() - started:.0f} s{stopped})",
              file=sys.stderr)
        for miss in misses:
            print(f"  {miss}", file=sys.stderr)


class ListenerHearsEveryStartTest(StartTestCase):
    """A listener registered before the program starts, as a screen reader's is."""

    def test_every_start_reports_its_window_and_first_focus(self):
        events = StartEvents()
        self.addCleanup(events.close)
        total = runs("CHROMABOX_START_RUNS", 30)
        heard, misses, started = 0, [], time.monotonic()
        for run in range(1, total + 1):
            if len(misses) >= ENOUGH_MISSES:
                break
            events.clear()
            app = self.chromabox()
            self.start_and_tab(app)
            pid = app.proc.pid
            try:
                a11y.wait_for(lambda: events.activated(pid) and events.focused(pid, FIRST_BOX), HEARD_WITHIN,
                              what="the start to be reported")
                a11y.pump(0.3)  # time for a second report, if one came
                if events.activations(pid) == 1:
                    heard += 1
                else:
                    misses.append(f"start {run}: window activation reported {events.activations(pid)} times")
            except AssertionError:
                misses.append(f"start {run}: window activation {'reported' if events.activated(pid) else 'lost'}, "
                              f"first focus {'reported' if events.focused(pid, FIRST_BOX) else 'lost'}; "
                              f"events {[e for e in events.seen if e[3] == pid]}")
            self.quit(app)
        self.report("listener", heard, total, misses, started)
        self.assertEqual(heard, total, misses)


class ScreenReaderHearsEveryStartTest(a11y.ScreenReaderTestCase, StartTestCase):
    """Orca, running before the program starts, says the window, and then the box Tab reaches.

    Tab waits here until Orca has named the window (or until it is plain that it will not): Orca
    takes a key's window as the active one at once, ahead of the activation still in its queue,
    and then passes over the activation in silence, which no program can change. The listener's
    set above presses Tab at once."""

    def heard_or_not(self, expected):
        try:
            return self.heard(expected, timeout=HEARD_WITHIN), None
        except AssertionError as e:
            return [], str(e)

    def test_orca_says_every_start(self):
        total = runs("CHROMABOX_START_ORCA_RUNS", 10)
        frame, box = f"{WINDOW} frame", f"{FIRST_BOX} read only text"
        heard, misses, started = 0, [], time.monotonic()
        for run in range(1, total + 1):
            if len(misses) >= ENOUGH_MISSES:
                break
            app = self.chromabox()
            self.heard([])  # whatever the last start left Orca saying
            app.start()
            app.find_window()
            poll(lambda: self.display.active_window() == app.window, 20, what="the window to be active")
            said, window_missed = self.heard_or_not([frame])
            app.key("Tab")
            said_then, box_missed = self.heard_or_not([box])
            frames = len([s for s in said + said_then if frame in s])
            if window_missed or box_missed:
                misses.append(f"start {run}: {window_missed or ''} {box_missed or ''}")
            elif frames != 1:
                misses.append(f"start {run}: the window was said {frames} times: {said + said_then}")
            else:
                heard += 1
            self.quit(app)
        self.report("Orca", heard, total, misses, started)
        self.assertEqual(heard, total, misses)
