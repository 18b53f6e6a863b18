// SPDX-License-Identifier: MIT
#include "import/colour_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using importing::Rgb;

struct ConversionCase {
    const char* name;
    std::function<Rgb()> convert;
    Rgb expected;
};

TEST(ColourModels, ConvertsEachModelToSrgb) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ConversionCase cases[] = {
        {"UnitHalfRoundsUp", [] { return importing::rgbFromUnits(0.5, 0, 1); }, {128, 0, 255}},  // 127.5 -> 128
        {"UnitsClamped", [] { return importing::rgbFromUnits(-3, 7, 0.2); }, {0, 255, 51}},
        {"NotANumberIsZero", [=] { return importing::rgbFromUnits(nan, 1, 1); }, {0, 255, 255}},
        {"GreyQuarter", [] { return importing::greyToRgb(0.25); }, {64, 64, 64}},  // 63.75 -> 64
        {"CmykNoInkIsWhite", [] { return importing::cmykToRgb(0, 0, 0, 0); }, {255, 255, 255}},
        {"CmykCyan", [] { return importing::cmykToRgb(1, 0, 0, 0); }, {0, 255, 255}},
        {"CmykHalfBlackOverMagenta", [] { return importing::cmykToRgb(0, 1, 0, 0.5); }, {128, 0, 128}},
        {"CmykFullBlack", [] { return importing::cmykToRgb(0.2, 0.3, 0.4, 1); }, {0, 0, 0}},
        {"HsbRed", [] { return importing::hsbToRgb(0, 1, 1); }, {255, 0, 0}},
        {"HsbGreen", [] { return importing::hsbToRgb(120, 1, 1); }, {0, 255, 0}},
        {"HsbDarkBlue", [] { return importing::hsbToRgb(240, 1, 0.5); }, {0, 0, 128}},
        {"HsbHueWrapsBelowZero", [] { return importing::hsbToRgb(-60, 1, 1); }, {255, 0, 255}},
        {"HsbUnsaturatedIsGrey", [] { return importing::hsbToRgb(77, 0, 0.2); }, {51, 51, 51}},
        {"HslRed", [] { return importing::hslToRgb(0, 1, 0.5); }, {255, 0, 0}},
        {"HslTeal", [] { return importing::hslToRgb(180, 1, 0.25); }, {0, 128, 128}},
        {"HslFullLightnessIsWhite", [] { return importing::hslToRgb(30, 1, 1); }, {255, 255, 255}},
        {"LabWhiteOfD50", [] { return importing::labD50ToRgb(100, 0, 0); }, {255, 255, 255}},
        {"LabBlack", [] { return importing::labD50ToRgb(0, 0, 0); }, {0, 0, 0}},
        // Y = (66/116)^3 = 0.1842, companded 0.4663 -> 118.9.
        {"LabMiddleGrey", [] { return importing::labD50ToRgb(50, 0, 0); }, {119, 119, 119}},
        // sRGB's red, green and blue as CIE gives them under D50 (Bradford): back to the primaries.
        {"LabSrgbRed", [] { return importing::labD50ToRgb(54.2917, 80.8125, 69.8851); }, {255, 0, 0}},
        {"LabSrgbGreen", [] { return importing::labD50ToRgb(87.8181, -79.2873, 80.9902); }, {0, 255, 0}},
        {"LabSrgbBlue", [] { return importing::labD50ToRgb(29.5676, 68.2986, -112.0294); }, {0, 0, 255}},
        // Linear red 0.671, green -0.124 and blue 2.05: the last two clamped before the curve.
        {"LabOutOfGamutClamped", [] { return importing::labD50ToRgb(50, 127, -128); }, {214, 0, 255}},
        {"LabNotANumberIsBlack", [=] { return importing::labD50ToRgb(nan, 0, 0); }, {0, 0, 0}},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Rgb got = c.convert();
        EXPECT_EQ(got.red, c.expected.red);
        EXPECT_EQ(got.green, c.expected.green);
        EXPECT_EQ(got.blue, c.expected.blue);
    }
}

TEST(ColourModels, EveryByteSurvivesTheTripThroughUnits) {
    for (int v = 0; v < 256; ++v) EXPECT_EQ(importing::unitToByte(v / 255.0), v);
}

}  // namespace
