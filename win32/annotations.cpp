// SPDX-License-Identifier: MIT
#include "win32/annotations.h"

#include <initguid.h>
#include <objbase.h>
#include <oleacc.h>

#include <string>

#include "window/accessible_texts.h"

namespace chromabox::win32 {

namespace {

const MSAAPROPID nameProperty[] = {PROPID_ACC_NAME};
const MSAAPROPID descriptionProperty[] = {PROPID_ACC_DESCRIPTION};

// A function of a DLL loaded at run time, as its own type (through void (*)() as GCC asks).
template <class Function>
Function entryPoint(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

void Annotations::setText(HWND control, bool name, std::u16string_view text) {
    if (!services_ || !control) return;
    const std::u16string terminated(text);
    services_->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                              name ? PROPID_ACC_NAME : PROPID_ACC_DESCRIPTION,
                              reinterpret_cast<const wchar_t*>(terminated.c_str()));
}

void Annotations::annotate(const std::array<HWND, controlCount>& controls) {
    if (annotated_) return;
    annotated_ = true;
    com_ = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!com_) return;
    const auto initialize = entryPoint<decltype(&CoInitializeEx)>(com_, "CoInitializeEx");
    const auto create = entryPoint<decltype(&CoCreateInstance)>(com_, "CoCreateInstance");
    const auto uninitialize = entryPoint<decltype(&CoUninitialize)>(com_, "CoUninitialize");
    if (!initialize || !create || !uninitialize) return;
    if (SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED))) uninitialize_ = uninitialize;
    void* services = nullptr;
    if (FAILED(create(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices, &services))) {
        return;
    }
    services_ = static_cast<IAccPropServices*>(services);
    annotatedControls_ = controls;
    for (int number = 0; number < controlCount; ++number) {
        const auto control = static_cast<Control>(number);
        HWND handle = controls[indexOf(control)];
        if (const std::u16string name = accessibleName(control); !name.empty()) setText(handle, true, name);
        if (const std::u16string description = accessibleDescription(control); !description.empty()) {
            setText(handle, false, description);
        }
    }
}

void Annotations::codeCopied(const std::array<HWND, controlCount>& controls, Control box, std::u16string_view text) {
    if (!services_) return;
    for (int k = 0; k < palette::colourCount; ++k) {
        const Control each = codeBox(k);
        setText(controls[indexOf(each)], false, each == box ? copiedDescription(text) : accessibleDescription(each));
    }
}

void Annotations::release() {
    if (services_) {
        for (HWND handle : annotatedControls_) {
            if (handle) services_->ClearHwndProps(handle, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, nameProperty, 1);
            if (handle) {
                services_->ClearHwndProps(handle, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, descriptionProperty, 1);
            }
        }
        services_->Release();
        services_ = nullptr;
    }
    if (uninitialize_) uninitialize_();
    uninitialize_ = nullptr;
    if (com_) FreeLibrary(com_);
    com_ = nullptr;
    annotated_ = false;
    annotatedControls_ = {};
}

}  // namespace chromabox::win32
