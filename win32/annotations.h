// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <array>
#include <string_view>

#include "window/controls.h"

struct IAccPropServices;

namespace chromabox::win32 {

// Names and descriptions for screen readers (Narrator, NVDA) where a standard control cannot take
// them from its own text: the header, the logo, the swatches, the code boxes and the navigation
// buttons, through Dynamic Annotation (IAccPropServices) on the controls' standard accessible
// objects. The texts are window/accessible_texts.h's. Made the first time assistive technology
// asks the window for its accessible object: only then is COM (ole32.dll) loaded, which start-up
// would otherwise pay for on every run.
class Annotations {
public:
    Annotations() = default;
    ~Annotations() { release(); }
    Annotations(const Annotations&) = delete;
    Annotations& operator=(const Annotations&) = delete;

    // Annotates every control of `controls` once; later calls do nothing.
    void annotate(const std::array<HWND, controlCount>& controls);
    // The code of `box`, `text`, is now on the clipboard and no other box's: the boxes' descriptions
    // say so. Does nothing before annotate.
    void codeCopied(const std::array<HWND, controlCount>& controls, Control box, std::u16string_view text);
    // Drops every annotation and lets COM go; call it before the controls are destroyed.
    void release();

private:
    void setText(HWND control, bool name, std::u16string_view text);

    IAccPropServices* services_ = nullptr;
    HMODULE com_ = nullptr;
    void (WINAPI* uninitialize_)() = nullptr;  // CoUninitialize, once CoInitializeEx succeeded
    bool annotated_ = false;
    std::array<HWND, controlCount> annotatedControls_{};
};

}  // namespace chromabox::win32
