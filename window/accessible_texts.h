// SPDX-License-Identifier: MIT
#pragma once

// The words assistive technology (screen readers, voice control, automation) gets for the main
// window: each control's name and description where its own text says too little, what a code box
// and a swatch say, and what is announced on a copy and on paging. Plain C++: no toolkit. How and
// when a platform hands them on (AT-SPI, UI Automation, MSAA) is the front-end's business.

#include <cstdint>
#include <string>
#include <string_view>

#include "window/controls.h"

namespace chromabox {

// The name a screen reader speaks for `c`; empty where the control's own text names it (labels,
// option buttons, "Database", "Quit").
std::u16string accessibleName(Control c);

// What a screen reader says of `c` besides its name; empty for none. For a code box this is what
// it says while its code is not the one on the clipboard.
std::u16string accessibleDescription(Control c);

// A code box's description until its code is copied.
inline constexpr std::u16string_view codeBoxDescription = u"Moving the focus here copies the code to the clipboard";

// A code box's description while its code `code` is on the clipboard, and the announcement of a
// copy where the arrival in the box goes unspoken.
std::u16string copiedDescription(std::u16string_view code);

// What a screen-reader user hears on paging to palette `index` of `count` named `name`.
std::u16string paletteAnnouncement(std::u16string_view name, std::int32_t index, std::int32_t count);

}  // namespace chromabox
