# SPDX-License-Identifier: MIT
"""Chromabox as assistive technology meets it: the accessibility tree read and driven through
AT-SPI (pyatspi), and what the Orca screen reader says while a user pages palettes, tabs through
the code boxes, chooses formats and reviews the swatches.

One private X display, session bus and accessibility bus serve the whole module: pyatspi joins
the accessibility bus once per process. Run it with the system's Python (/usr/bin/python3), whose
`gi` module pyatspi needs."""

import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

import harness
import a11y_bus
from a11y_bus import AccessibilityBus
from harness import Chromabox, Clipboard, Display, end_process, fixture, poll

HERE = os.path.dirname(os.path.abspath(__file__))
ORCA_LAUNCHER = os.path.join(HERE, "orca", "run_orca.py")

# tests/e2e/data/three.ini
NAMES = ["First Light", "Primaries", "Third Row"]
HTML = [["FFAA33", "112233", "#00FF7F", "#ffaa33", "808080"],
        ["0000FF", "00FF00", "FF0000", "FFFFFF", "000000"],
        ["123456", "654321", "ABCDEF", "FEDCBA", "0F0F0F"]]


def rgb(code):
    return harness.rgb_text(code.lstrip("#").upper())


def pb(code):
    c = code.lstrip("#").upper()
    return "$" + c[4:6] + c[2:4] + c[0:2]


RGB = [[rgb(c) for c in p] for p in HTML]
PB = [[pb(c) for c in p] for p in HTML]
COPIED = "{} copied to the clipboard"
NOT_COPIED = "Moving the focus here copies the code to the clipboard"

_display = _bus = None
pyatspi = GLib = Atspi = None


def cannot_run():
    """Why this module cannot run here, or None."""
    missing = a11y_bus.tools_missing()
    if shutil.which("orca") is None:
        missing.append("orca")
    if missing:
        return "missing " + ", ".join(missing)
    # Only looked for, not imported: pyatspi joins a bus when imported, and the bus is not there yet.
    if importlib.util.find_spec("pyatspi") is None or importlib.util.find_spec("gi") is None:
        return f"this Python ({sys.executable}) has no pyatspi"
    return None


def setUpModule():
    global _display, _bus, pyatspi, GLib, Atspi
    # pyatspi speaks through deprecated calls of its own; that is not ours to report.
    warnings.simplefilter("ignore", DeprecationWarning)
    warnings.simplefilter("ignore", ImportWarning)
    _display = Display()
    try:
        _bus = AccessibilityBus(_display)
    except BaseException:
        _display.close()
        raise
    for key, value in _bus.env().items():
        if key in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "DISPLAY", "XDG_RUNTIME_DIR"):
            os.environ[key] = value
    import pyatspi as atspi  # noqa: E402  joins the bus named above
    from gi.repository import Atspi as atspi_gi, GLib as glib  # noqa: E402
    pyatspi, GLib, Atspi = atspi, glib, atspi_gi


def tearDownModule():
    if _bus:
        _bus.close()
    if _display:
        _display.close()


def pump(seconds=0.0):
    """Lets pyatspi deliver the events that have arrived, for at least `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        while GLib.MainContext.default().iteration(False):
            pass
        if time.monotonic() >= deadline:
            return
        time.sleep(0.02)


def wait_for(predicate, timeout=10, what="condition"):
    def pumped():
        pump()
        return predicate()
    return poll(pumped, timeout, interval=0.05, what=what)


class AccessibleChromabox:
    """The running program's accessibility tree, its controls by name."""

    def __init__(self, app):
        self.app = app
        desktop = pyatspi.Registry.getDesktop(0)

        def found():
            # Asked afresh each time: a list of applications or windows read before the program
            # had registered them must not stand in for the bus's answer.
            Atspi.Accessible.clear_cache(desktop)
            for i in range(desktop.childCount):
                candidate = desktop.getChildAtIndex(i)
                try:
                    if candidate and candidate.get_process_id() == app.proc.pid:
                        Atspi.Accessible.clear_cache(candidate)
                        if candidate.childCount:
                            return candidate
                except Exception:  # an application that went away meanwhile
                    continue
            return None

        try:
            self.application = wait_for(found, 30, what="Chromabox on the accessibility bus")
        except AssertionError:
            seen = []
            for i in range(desktop.childCount):
                try:
                    child = desktop.getChildAtIndex(i)
                    seen.append((child.name, child.get_process_id(), child.childCount))
                except Exception as e:  # noqa: BLE001  whatever the bus says is worth showing
                    seen.append(repr(e))
            raise AssertionError(f"Chromabox (pid {app.proc.pid}) is not on the accessibility bus; "
                                 f"the bus has {seen}; accessibility processes: {_bus.processes()}; "
                                 f"its stderr: {app.stderr()}") from None
        self.window = self.application.getChildAtIndex(0)
        wait_for(lambda: self.window.childCount >= 26, what="the controls")

    def control(self, name):
        for child in self.window:
            if child.name == name:
                return child
        raise AssertionError(f"no control named {name!r}")

    def box(self, k):
        return self.control(f"Colour {k} code")

    def swatch(self, k):
        return self.control(f"Colour {k}")

    def text(self, obj):
        return obj.queryText().getText(0, -1)

    def box_texts(self):
        return [self.text(self.box(k)) for k in range(1, 6)]

    def swatch_texts(self):
        return [self.text(self.swatch(k)) for k in range(1, 6)]

    def states(self, obj):
        return {pyatspi.stateToString(s) for s in obj.getState().getStates()}

    def actions(self, obj):
        action = obj.queryAction()
        return [action.getName(i) for i in range(action.nActions)]

    def do(self, obj, name):
        action = obj.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if name not in names:
            raise AssertionError(f"{obj.name!r} has no action {name!r}, only {names}")
        self_ok = action.doAction(names.index(name))
        return self_ok

    def checked(self):
        return [o for o in ("Display RGB()", "Display PB Hex", "Display HTML Hex")
                if "checked" in self.states(self.control(o))]


class Events:
    """AT-SPI events of some kinds, as they arrive: (type, source name, detail1, data)."""

    def __init__(self, *kinds):
        self.kinds = kinds
        self.seen = []
        pyatspi.Registry.registerEventListener(self._on_event, *kinds)

    def _on_event(self, event):
        try:
            name = event.source.name if event.source else None
        except Exception:
            name = None
        data = event.any_data
        self.seen.append((event.type, name, event.detail1, data if isinstance(data, (str, int)) else None))

    def clear(self):
        pump(0.1)
        self.seen.clear()

    def close(self):
        pyatspi.Registry.deregisterEventListener(self._on_event, *self.kinds)


class A11yTestCase(unittest.TestCase):

    def setUp(self):
        self.display = _display
        self.clipboard = Clipboard(self.display)
        self.addCleanup(self.clipboard.release)
        self.tmp = tempfile.mkdtemp(prefix="chromabox a11y ")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.runs = 0

    def chromabox(self):
        self.runs += 1
        root = os.path.join(self.tmp, f"run {self.runs}")
        os.makedirs(root)
        app = Chromabox(self.display, root, {"Chromabox.ini": fixture("three.ini")})
        app.extra_env = {"DBUS_SESSION_BUS_ADDRESS": _bus.address, "XDG_RUNTIME_DIR": _bus.runtime}
        self.addCleanup(app.stop)
        return app

    def quit(self, app):
        """A close request from the window manager. Not by keys: while anyone listens on the
        accessibility bus, Qt 6.4 holds a copy of each key event until the bus has answered, and
        one still held when the program ends is reported as a leak."""
        self.display.run(["wmctrl", "-i", "-c", hex(app.window)])
        self.assertEqual(app.wait_exit(), 0, app.stderr())
        self.assertIsNone(harness.SANITIZER_REPORT.search(app.stderr()), app.stderr())


class AccessibilityTreeTest(A11yTestCase):
    """What an assistive tool reads and does through AT-SPI, without a screen reader."""

    def setUp(self):
        super().setUp()
        self.app = self.chromabox().launch()
        self.tree = AccessibleChromabox(self.app)

    def test_the_tree_as_a_tool_reads_it(self):
        t = self.tree
        self.assertEqual((t.window.getRoleName(), t.window.name), ("frame", "Chromabox 1.0"))
        self.assertIn("active", t.states(t.window))
        rows = [
            # name, role, description, text, actions, states that must hold
            ("Header", "panel", "", None, None, set()),
            ("Colour 1", "image", RGB[0][0], RGB[0][0], None, {"read only"}),
            ("Colour 5", "image", RGB[0][4], RGB[0][4], None, {"read only"}),
            ("Logo", "label", "", None, None, set()),
            ("First Light", "label", "Palette name", None, None, set()),
            ("Colour 1 code", "text", NOT_COPIED, RGB[0][0], ["SetFocus"], {"read only", "focusable"}),
            ("Colour 3 code", "text", NOT_COPIED, RGB[0][2], ["SetFocus"], {"read only", "focusable"}),
            ("First palette", "push button", "", None, ["Press", "SetFocus"], {"focusable"}),
            ("Next palette", "push button", "", None, ["Press", "SetFocus"], {"focusable"}),
            ("Quit", "push button", "Close Chromabox", None, ["Press", "SetFocus"], {"focusable"}),
            ("Display RGB()", "radio button", "Show the codes as RGB() values", None, ["Toggle", "SetFocus"],
             {"checked", "focusable"}),
            ("Display PB Hex", "radio button", None, None, ["Toggle", "SetFocus"], {"focusable"}),
        ]
        for name, role, description, text, actions, states in rows:
            with self.subTest(control=name):
                obj = t.control(name)
                self.assertEqual(obj.getRoleName(), role)
                if description is not None:
                    self.assertEqual(obj.description, description)
                if text is not None:
                    self.assertEqual(t.text(obj), text)
                if actions is not None:
                    self.assertEqual(t.actions(obj), actions)
                self.assertLessEqual(states, t.states(obj))
        # Read-only holds: no box or swatch offers editing, and none says it is editable.
        for k in range(1, 6):
            for obj in (t.box(k), t.swatch(k)):
                self.assertNotIn("EditableText", obj.get_interfaces(), obj.name)
                self.assertNotIn("editable", t.states(obj), obj.name)
        # Nothing copies at start-up, and no box has the focus.
        self.assertFalse(any("focused" in t.states(t.box(k)) for k in range(1, 6)))

    def test_editing_a_code_box_is_refused_on_every_path(self):
        t = self.tree
        box = t.box(2)
        # Straight to the program's object on the bus, as any tool may call it.
        calls = [
            ("SetTextContents", "'RGB(999, 999, 999)'"),
            ("InsertText", "0 'hacked' 6"),
            ("DeleteText", "0 4"),
            ("PasteText", "0"),
            ("CutText", "0 4"),
        ]
        bus_name = box.app.bus_name

        def call(method, *args):
            return subprocess.run(["gdbus", "call", "--address", _bus.a11y_address, "--dest", bus_name,
                                   "--object-path", box.path, "--method", method, *args],
                                  env=_bus.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=10)

        # The way to the object works: reading its text the same way gives the text.
        reply = call("org.a11y.atspi.Text.GetText", "0", "100")
        self.assertIn(RGB[0][1], reply.stdout.decode(), reply.stderr.decode())
        for method, args in calls:
            with self.subTest(method=method):
                call(f"org.a11y.atspi.EditableText.{method}", *args.split(" "))
                self.assertEqual(t.text(box), RGB[0][1])
        with self.assertRaises(NotImplementedError):
            box.queryEditableText()
        # Focusing the box through the accessibility API copies the code the program computed.
        self.clipboard.own("a11y-sentinel")
        t.do(box, "SetFocus")
        poll(lambda: not self.clipboard.sentinel_owns(), 10, what="a copy")
        self.assertEqual(self.clipboard.read_answered(), RGB[0][1])
        self.assertEqual(box.description, COPIED.format(RGB[0][1]))
        self.quit(self.app)

    def test_actions_change_what_is_shown_as_a_click_would(self):
        t = self.tree
        shown = Events("object:state-changed:showing")
        self.addCleanup(shown.close)
        rows = [
            # control, action, palette texts in the boxes afterwards, option checked, announcement
            ("Display PB Hex", "Toggle", PB[0], "Display PB Hex", None),
            ("Display HTML Hex", "Toggle", HTML[0], "Display HTML Hex", None),
            ("Display HTML Hex", "Toggle", HTML[0], "Display HTML Hex", None),  # stays checked
            ("Next palette", "Press", RGB[1], "Display RGB()", "Primaries, palette 2 of 3"),
            ("Display PB Hex", "Toggle", PB[1], "Display PB Hex", None),
            ("Next palette", "Press", RGB[2], "Display RGB()", "Third Row, palette 3 of 3"),
            ("Next palette", "Press", RGB[2], "Display RGB()", "Third Row, palette 3 of 3"),  # the last again
            ("Previous palette", "Press", RGB[1], "Display RGB()", "Primaries, palette 2 of 3"),
            ("Display HTML Hex", "Toggle", HTML[1], "Display HTML Hex", None),
            ("First palette", "Press", RGB[0], "Display RGB()", "First Light, palette 1 of 3"),
            ("Last palette", "Press", RGB[2], "Display RGB()", "Third Row, palette 3 of 3"),
            ("Display RGB()", "Toggle", RGB[2], "Display RGB()", None),
        ]
        for control, action, texts, checked, announced in rows:
            with self.subTest(control=control, action=action):
                shown.clear()
                t.do(t.control(control), action)
                wait_for(lambda: t.box_texts() == texts and t.checked() == [checked], 10,
                         what=f"{texts} with {checked} checked")
                self.assertEqual(t.swatch_texts(), texts, "the swatches read as the boxes show")
                if announced:
                    wait_for(lambda: any(e[0] == "object:state-changed:showing" and e[2] == 1 for e in shown.seen),
                             what="the announcement")
                    self.assertEqual([e[1] for e in shown.seen if e[2] == 1], [announced])
                else:
                    pump(0.3)
                    self.assertEqual([e for e in shown.seen if e[2] == 1], [])
        self.quit(self.app)

    def test_only_the_box_whose_code_is_on_the_clipboard_says_so(self):
        t = self.tree
        rows = [
            # what the user does, box whose code is on the clipboard (None: none), that code
            (lambda: t.do(t.box(1), "SetFocus"), 1, RGB[0][0]),
            (lambda: t.do(t.box(4), "SetFocus"), 4, RGB[0][3]),
            (lambda: t.do(t.control("Display PB Hex"), "Toggle"), None, None),  # box 4 now shows $...
            (lambda: t.do(t.control("Display RGB()"), "Toggle"), 4, RGB[0][3]),  # ... and its copied code again
            (lambda: t.do(t.box(4), "SetFocus"), 4, RGB[0][3]),  # focus stays: no new copy, same words
            (lambda: t.do(t.box(2), "SetFocus"), 2, RGB[0][1]),
        ]
        for i, (act, copied_box, code) in enumerate(rows):
            with self.subTest(row=i):
                act()
                expected = [COPIED.format(code) if k == copied_box else NOT_COPIED for k in range(1, 6)]
                wait_for(lambda: [t.box(k).description for k in range(1, 6)] == expected, 10,
                         what=f"descriptions {expected}")
        self.quit(self.app)


class ScreenReaderTestCase(A11yTestCase):
    """Orca running on the bus, and what it says, from the utterances it hands its speech output."""

    def setUp(self):
        super().setUp()
        self.speech_log = os.path.join(self.tmp, "speech.log")
        self.debug_log = os.path.join(self.tmp, "orca-debug.log")
        prefs = os.path.join(self.tmp, "orca")
        os.makedirs(prefs)
        env = _bus.env()
        env.pop("NO_AT_BRIDGE", None)
        env.update({"CHROMABOX_SPEECH_LOG": self.speech_log, "HOME": self.tmp, "LANG": "C.UTF-8"})
        with open(os.path.join(self.tmp, "orca.out"), "wb") as out:
            self.orca = subprocess.Popen(["/usr/bin/python3", ORCA_LAUNCHER, prefs, self.debug_log], env=env,
                                         stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                         start_new_session=True)
        self.addCleanup(end_process, self.orca)
        self.read = 0
        self.heard(["Screen reader on"], timeout=60)

    def utterances(self):
        try:
            with open(self.speech_log, encoding="utf-8") as f:
                return [line.rstrip("\n").split("\t", 1)[1] for line in f if "\t" in line]
        except FileNotFoundError:
            return []

    def heard(self, expected, timeout=15, quiet=0.6):
        """What Orca said since the last call: waits until each of `expected` was said (in that
        order) and then until Orca has been quiet for a moment."""
        def arrived():
            if not expected:
                return True  # only the quiet moment to wait for
            said = self.utterances()[self.read:]
            at = 0
            for want in expected:
                at = next((i + 1 for i in range(at, len(said)) if want in said[i]), None)
                if at is None:
                    return None
            return said
        try:
            poll(arrived, timeout, interval=0.1, what=f"Orca to say {expected}")
        except AssertionError:
            self.fail(f"Orca did not say {expected}; it said {self.utterances()[self.read:]}")
        last, since = len(self.utterances()), time.monotonic()
        while time.monotonic() - since < quiet:
            time.sleep(0.1)
            now = len(self.utterances())
            if now != last:
                last, since = now, time.monotonic()
        said = self.utterances()[self.read:]
        self.read += len(said)
        return said


class ScreenReaderTest(ScreenReaderTestCase):
    """What Orca says while a user pages, tabs, chooses and reviews."""

    def test_a_screen_reader_user_pages_tabs_chooses_and_reviews(self):
        # Another program to switch to, there before Chromabox starts.
        other_proc = subprocess.Popen(["xmessage", "-title", "chromabox-a11y-other", "-geometry", "+0+0", "another"],
                                      env=self.display.tool_env(), stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL, start_new_session=True)
        self.addCleanup(end_process, other_proc)
        other = poll(lambda: (self.display.search("^chromabox-a11y-other$") or [None])[0], 10, what="the other window")
        app = self.chromabox().start()
        said = self.heard(["Chromabox 1.0 frame"])
        self.transcript = [("start", said)]
        self.assertFalse([s for s in said if "copied" in s], "nothing is copied at start-up")
        app.wait_ready()

        def copied_once(k, code):
            return lambda said: (self.assertEqual([s for s in said if "copied" in s], [COPIED.format(code) + "."]),
                                 self.assertTrue(any(f"Colour {k} code read only text" in s for s in said)))

        def nothing_copied(said):
            self.assertFalse([s for s in said if "copied" in s])

        swatch_line = " ".join

        def away_and_back():
            """Alt+Tab to the other program for a second, Alt+Tab back: the focus returns to the box
            and copies again. Keys, as a user switches: a screen reader ignores switches it cannot
            tie to the user."""
            app.key("alt+Tab")
            poll(lambda: self.display.active_window() == other, 10, what="the other window to take the focus")
            time.sleep(1.0)  # Qt ignores shorter absences
            app.key("alt+Tab")
            poll(lambda: self.display.active_window() == app.window, 10, what="Chromabox to be active again")
        away_and_back.__name__ = "alt+Tab, alt+Tab"

        def click_box(k):
            """A real pointer click into code box k."""
            def click():
                app.click_box(k)
            click.__name__ = f"click into box {k}"
            return click

        def copy_heard_once(k, code):
            """Orca may take a pointer click's focus move in silence; the copy is heard all the same, once."""
            def check(said):
                self.assertEqual(len([s for s in said if COPIED.format(code) in s]), 1, said)
                self.assertFalse([s for s in said if "copied" in s and COPIED.format(code) not in s], said)
            return check
        rows = [
            # key, what must be heard in this order, further check of everything heard
            ("Tab", ["Colour 1 code read only text", COPIED.format(RGB[0][0])], copied_once(1, RGB[0][0])),
            ("Tab", ["Colour 2 code read only text", COPIED.format(RGB[0][1])], copied_once(2, RGB[0][1])),
            ("Tab", ["Colour 3 code read only text", COPIED.format(RGB[0][2])], copied_once(3, RGB[0][2])),
            ("Tab", ["Colour 4 code read only text", COPIED.format(RGB[0][3])], copied_once(4, RGB[0][3])),
            ("Tab", ["Colour 5 code read only text", COPIED.format(RGB[0][4])], copied_once(5, RGB[0][4])),
            ("KP_Home", [swatch_line(RGB[0])], None),  # flat review: the line above, the swatches
            ("Tab", ["First palette push button"], nothing_copied),
            ("space", ["First Light, palette 1 of 3"], nothing_copied),
            ("Tab", ["Previous palette push button"], nothing_copied),
            ("space", ["First Light, palette 1 of 3"], nothing_copied),
            ("Tab", ["Next palette push button"], nothing_copied),
            ("space", ["Primaries, palette 2 of 3"], nothing_copied),
            ("space", ["Third Row, palette 3 of 3"], nothing_copied),
            ("space", ["Third Row, palette 3 of 3"], nothing_copied),  # the last one again
            ("Tab", ["Last palette push button"], nothing_copied),
            ("space", ["Third Row, palette 3 of 3"], nothing_copied),
            ("shift+Tab", ["Next palette push button"], nothing_copied),
            ("shift+Tab", ["Previous palette push button"], nothing_copied),
            ("space", ["Primaries, palette 2 of 3"], nothing_copied),
            ("shift+Tab", ["First palette push button"], nothing_copied),
            ("space", ["First Light, palette 1 of 3"], nothing_copied),
            ("Tab", ["Previous palette push button"], nothing_copied),
            ("Tab", ["Next palette push button"], nothing_copied),
            ("Tab", ["Last palette push button"], nothing_copied),
            ("Tab", ["Database push button"], nothing_copied),
            ("Tab", ["Quit push button"], nothing_copied),
            ("Tab", ["Display RGB()", "selected radio button"], nothing_copied),
            ("Down", ["Display PB Hex", "selected radio button"], nothing_copied),
            ("Tab", ["Display HTML Hex", "not selected radio button"], nothing_copied),
            ("Tab", ["Colour 1 code read only text", COPIED.format(PB[0][0])], copied_once(1, PB[0][0])),
            ("KP_Home", [swatch_line(PB[0])], None),
            ("shift+Tab", ["Display HTML Hex", "not selected radio button"], nothing_copied),
            ("space", ["selected"], nothing_copied),
            ("Tab", ["Colour 1 code read only text", COPIED.format(HTML[0][0])], copied_once(1, HTML[0][0])),
            ("KP_Home", [swatch_line(HTML[0])], None),
            ("shift+Tab", ["Display HTML Hex", "selected radio button"], nothing_copied),
            ("Up", ["Display PB Hex", "selected radio button"], nothing_copied),
            ("Up", ["Display RGB()", "selected radio button"], nothing_copied),
            ("shift+Tab", ["Quit push button"], nothing_copied),
            ("shift+Tab", ["Database push button"], nothing_copied),
            ("Tab Tab Tab Tab Tab", ["Colour 1 code read only text", COPIED.format(RGB[0][0])],
             copied_once(1, RGB[0][0])),
            # Orca names the window first when the switch reached it in time; the copy is heard either way.
            (away_and_back, ["Colour 1 code read only text", COPIED.format(RGB[0][0])],
             copied_once(1, RGB[0][0])),
            # A pointer click moves the focus, and copies, without the keyboard.
            (click_box(3), [COPIED.format(RGB[0][2])], copy_heard_once(3, RGB[0][2])),
            ("Tab", ["Colour 4 code read only text", COPIED.format(RGB[0][3])], copied_once(4, RGB[0][3])),
            (click_box(1), [COPIED.format(RGB[0][0])], copy_heard_once(1, RGB[0][0])),
            (click_box(5), [COPIED.format(RGB[0][4])], copy_heard_once(5, RGB[0][4])),
            ("shift+Tab", ["Colour 4 code read only text", COPIED.format(RGB[0][3])], copied_once(4, RGB[0][3])),
            (click_box(2), [COPIED.format(RGB[0][1])], copy_heard_once(2, RGB[0][1])),
            (click_box(2), [], nothing_copied),  # the focus stays: nothing is copied
            ("Tab", ["Colour 3 code read only text", COPIED.format(RGB[0][2])], copied_once(3, RGB[0][2])),
        ]
        for key, expected, check in rows:
            with self.subTest(key=key, expected=expected):
                if callable(key):
                    key()
                    key = key.__name__
                else:
                    app.key(*key.split(" "))
                said = self.heard(expected)
                self.transcript.append((key, said))
                if check:
                    check(said)
        # What was heard, step by step, for whoever wants to read it (CHROMABOX_A11Y_TRANSCRIPT).
        if os.environ.get("CHROMABOX_A11Y_TRANSCRIPT"):
            with open(os.environ["CHROMABOX_A11Y_TRANSCRIPT"], "w", encoding="utf-8") as f:
                for key, said in self.transcript:
                    f.write(f"{key}\t" + " | ".join(said) + "\n")
        self.quit(app)


def load_tests(loader, tests, pattern):
    return tests


if __name__ == "__main__":
    unittest.main()
