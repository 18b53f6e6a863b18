# SPDX-License-Identifier: MIT
"""What screen readers get of chromabox.exe under Wine.

Wine's MSAA proxies for standard controls give each label, button and option button its own text as
its name, which accessible_names.exe reads as a screen reader would. Wine does not yet apply Dynamic
Annotation (IAccPropServices only logs each call as not implemented), so the names and descriptions
that Chromabox hands over for the controls whose text says too little are checked where Wine shows
them: in its log, call by call. That they are spoken is left to Windows itself."""

import re
import subprocess
import unittest

import e2e_harness  # first: it puts tests/e2e on the path
import wine_harness as wh
from harness import fixture, poll

FIRST_ID = 1000  # control identifiers are the control numbers from 1000 on

# Control number: (name, description) handed over by Dynamic Annotation; None where none.
ANNOTATIONS = {
    0: ("Header", None),
    1: ("Colour 1", None), 2: ("Colour 2", None), 3: ("Colour 3", None), 4: ("Colour 4", None), 5: ("Colour 5", None),
    6: ("Logo", None),
    7: ("Colour 1 code", "Moving the focus here copies the code to the clipboard"),
    11: ("Colour 5 code", "Moving the focus here copies the code to the clipboard"),
    12: (None, "Palette name"),
    18: ("First palette", None), 19: ("Previous palette", None), 20: ("Next palette", None),
    21: ("Last palette", None),
    23: (None, "Start the colour database program"),
    24: (None, "Close Chromabox"),
    17: (None, "Show the codes as RGB() values"),
}
NAME_PROPERTY = "{608d3df8-8128-4aa7-a428-f55e49267291}"
DESCRIPTION_PROPERTY = "{4d48dfe4-bd3f-491f-a648-492d6f20c588}"
CALL = re.compile(r'AccPropServices_SetHwndPropStr \(([0-9A-F]+) 4294967292 0 (\{[0-9a-f-]+\}) L"(.*)"\)')


class WineAccessibilityTest(e2e_harness.WineTestCase):

    def annotation_calls(self, app):
        """(window handle, property, text) of every annotation Chromabox made so far."""
        return [(int(h, 16), prop, text) for h, prop, text in CALL.findall(app.stderr())]

    def read_names(self):
        result = subprocess.run(["wine", wh.built("accessible_names.exe"), "Chromabox 1.0"],
                                env=self.prefix.env(self.display), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, timeout=60, check=True)
        rows = {}
        for line in result.stdout.decode("utf-8").splitlines():
            ident, name, description = line.split("\t")
            rows[int(ident) - FIRST_ID] = (name, description)
        return rows

    def test_names_and_descriptions(self):
        app = self.chromabox(self.examples())
        app.extra_env["WINEDEBUG"] = "-all,fixme+oleacc"
        app.launch()
        self.assertEqual(self.annotation_calls(app), [], "no COM and no annotation before anyone asks")

        rows = self.read_names()
        for number, text in ((13, "Chromabox"), (14, "for form designs"), (17, "Display RGB()"), (22, "Display PB Hex"),
                             (25, "Display HTML Hex"), (23, "Database"), (24, "Quit"), (12, "Autumn Orchard")):
            self.assertEqual(rows[number][0], text, f"control {number} is named by its own text")

        calls = poll(lambda: self.annotation_calls(app), 10, what="the annotations")
        by_property = {}
        for handle, prop, text in calls:
            by_property.setdefault(prop, []).append(text)
        for number, (name, description) in ANNOTATIONS.items():
            if name:
                self.assertIn(name, by_property.get(NAME_PROPERTY, []), f"name of control {number}")
            if description:
                self.assertIn(description, by_property.get(DESCRIPTION_PROPERTY, []), f"description of {number}")
        self.assertEqual(len(calls), len({(h, p) for h, p, _ in calls}), "each control annotated once")

        # A copy rewrites the code boxes' descriptions: the copied box says what is on the clipboard.
        before = len(calls)
        self.expect_copy(app, lambda: app.click_box(3), "RGB(242, 193, 078)", "a click into box 3")
        poll(lambda: len(self.annotation_calls(app)) >= before + 5, 10, what="the boxes' new descriptions")
        new = [text for _, prop, text in self.annotation_calls(app)[before:] if prop == DESCRIPTION_PROPERTY]
        self.assertIn("RGB(242, 193, 078) copied to the clipboard", new)
        app.click_button("Quit")
        self.assert_clean_exit(app)


cannot_run = e2e_harness.cannot_run


if __name__ == "__main__":
    unittest.main()
