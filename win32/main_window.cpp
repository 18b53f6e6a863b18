// SPDX-License-Identifier: MIT
#include "win32/main_window.h"

#include <commctrl.h>

#include <algorithm>

#include "win32/resources.h"

namespace chromabox::win32 {

namespace {

const wchar_t* wide(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }

constexpr const wchar_t* windowClassName = L"ChromaboxMainWindow";
constexpr DWORD windowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD windowExStyle = 0;

// Control identifiers are the control numbers moved clear of IDOK and IDCANCEL, which the dialog
// manager sends for Enter and Escape.
constexpr int firstControlId = 1000;
constexpr int controlId(Control c) { return firstControlId + static_cast<int>(c); }

constexpr COLORREF colourRef(Rgb c) { return RGB(c.red, c.green, c.blue); }

// The background colour of the earliest row under `row` that has one: what an image view's
// transparent pixels show.
std::optional<Rgb> backgroundBeneath(const ControlSpec& row) {
    for (const ControlSpec& under : layout) {
        if (under.number == row.number) break;
        const Box a = under.box, b = row.box;
        if (under.background && a.x <= b.x && a.y <= b.y && a.x + a.width >= b.x + b.width &&
            a.y + a.height >= b.y + b.height) {
            return under.background;
        }
    }
    return std::nullopt;
}

// The font every control without one of its own takes: the desktop's message font at `dpi`.
HFONT createDefaultFont(int dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0, static_cast<UINT>(dpi))) {
        return nullptr;
    }
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

// Whether the system has a font family of this name; the closest match GDI would give otherwise is
// whatever it finds, which says nothing.
bool faceInstalled(std::u16string_view face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    if (face.size() >= LF_FACESIZE) return false;
    std::copy(face.begin(), face.end(), reinterpret_cast<char16_t*>(wanted.lfFaceName));
    HDC screen = GetDC(nullptr);
    bool found = false;
    EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM flag) -> int {
            *reinterpret_cast<bool*>(flag) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// Where the tagline's face is missing, a narrow calligraphic one of the system keeps "for form
// designs" on the label's one line, which the platform's closest match (a plain sans face) would
// wrap: Windows' own first, then those a Linux system gives Wine.
constexpr std::array<std::u16string_view, 4> taglineSubstitutes = {u"Gabriola", u"Z003", u"URW Chancery L",
                                                                    u"TeX Gyre Chorus"};

// A label's font: the face at its size in points as an em height (negative lfHeight) of whole
// pixels at `dpi`, normal weight; the platform's closest match when the face is not installed.
HFONT createTableFont(const FontSpec& font, int dpi) {
    std::u16string_view face = font.face;
    if (font.number == FontNumber::TaglineFont && !faceInstalled(face)) {
        const auto substitute = std::find_if(taglineSubstitutes.begin(), taglineSubstitutes.end(), faceInstalled);
        if (substitute != taglineSubstitutes.end()) face = *substitute;
    }
    return CreateFontW(-emPixels(font.points, dpi), 0, 0, 0, FW_NORMAL, font.italic ? TRUE : FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, wide(face));
}

struct ClassStyle {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};

ClassStyle classStyleOf(const ControlSpec& row) {
    // Overlapping siblings paint in their stacking order only when each clips the others.
    constexpr DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    switch (row.kind) {
        case Kind::Container:
            return {L"STATIC", child | SS_LEFT | ((row.options & FlatBorder) ? WS_BORDER : 0u), 0};
        case Kind::ImageView: return {L"STATIC", child | SS_OWNERDRAW, 0};
        case Kind::Label:
            // Names come from the user's file: an "&" is shown as typed.
            return {L"STATIC", child | SS_NOPREFIX | ((row.options & Centred) ? SS_CENTER : SS_LEFT), 0};
        case Kind::TextBox:
            return {L"EDIT",
                    child | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL | ((row.options & Centred) ? ES_CENTER : ES_LEFT),
                    WS_EX_CLIENTEDGE};
        case Kind::PushButton: return {L"BUTTON", child | WS_TABSTOP | BS_PUSHBUTTON, 0};
        case Kind::OptionButton:
            // The first option button starts the group; each is a Tab stop of its own.
            return {L"BUTTON",
                    child | WS_TABSTOP | BS_AUTORADIOBUTTON | (row.number == Control::OptionRgb ? WS_GROUP : 0u), 0};
    }
    return {L"STATIC", child, 0};
}

}  // namespace

LRESULT CALLBACK MainWindow::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window_ = window;
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Once release() has begun, the window is left to the platform's own handling.
    if (!self || self->window_ != window) return DefWindowProcW(window, message, wParam, lParam);
    return self->handleMessage(message, wParam, lParam);
}

void MainWindow::build(HINSTANCE instance, const LogoPicture* logo) {
    instance_ = instance;
    logo_ = logo;
    // Brushes first: the hook may answer as soon as the first option button exists.
    std::size_t made = 0;
    for (const Rgb colour : {WindowTan, HeaderBlue, BoxYellow}) {
        tableBrushes_[made++] = {colour, BrushOwner(CreateSolidBrush(colourRef(colour)))};
    }
    optionBackgroundBrush_.reset(CreateSolidBrush(colourRef(WindowTan)));

    dpi_ = static_cast<int>(GetDpiForSystem());
    bigIcon_.reset(static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(programIconId), IMAGE_ICON,
                                                 GetSystemMetricsForDpi(SM_CXICON, static_cast<UINT>(dpi_)),
                                                 GetSystemMetricsForDpi(SM_CYICON, static_cast<UINT>(dpi_)), 0)));
    smallIcon_.reset(static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(programIconId), IMAGE_ICON,
                                                   GetSystemMetricsForDpi(SM_CXSMICON, static_cast<UINT>(dpi_)),
                                                   GetSystemMetricsForDpi(SM_CYSMICON, static_cast<UINT>(dpi_)), 0)));
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = bigIcon_.get();
    windowClass.hIconSm = smallIcon_.get();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = brushFor(WindowTan);
    windowClass.lpszClassName = windowClassName;
    RegisterClassExW(&windowClass);

    RECT outer{0, 0, scaled(clientSize.width, dpi_), scaled(clientSize.height, dpi_)};
    AdjustWindowRectExForDpi(&outer, windowStyle, FALSE, windowExStyle, static_cast<UINT>(dpi_));
    const int outerWidth = outer.right - outer.left, outerHeight = outer.bottom - outer.top;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const Box place = centredIn({outerWidth, outerHeight},
                                {work.left, work.top, work.right - work.left, work.bottom - work.top});
    // The window is visible and active from here on, before its controls exist.
    CreateWindowExW(windowExStyle, windowClassName, wide(windowCaption), windowStyle | WS_VISIBLE, place.x, place.y,
                    place.width, place.height, nullptr, nullptr, instance, this);
    if (!window_) return;
    // On a monitor of other dots per inch than the system's, the window learns them only now.
    if (const int actual = static_cast<int>(GetDpiForWindow(window_)); actual > 0 && actual != dpi_) {
        dpi_ = actual;
        RECT resized{0, 0, scaled(clientSize.width, dpi_), scaled(clientSize.height, dpi_)};
        AdjustWindowRectExForDpi(&resized, windowStyle, FALSE, windowExStyle, static_cast<UINT>(dpi_));
        SetWindowPos(window_, nullptr, 0, 0, resized.right - resized.left, resized.bottom - resized.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    makeFonts();
    for (const ControlSpec& row : layout) createControl(row);
}

void MainWindow::makeFonts() {
    for (const FontSpec& font : fonts) {
        fonts_[static_cast<std::size_t>(font.number) - 1].reset(createTableFont(font, dpi_));
    }
    defaultFont_.reset(createDefaultFont(dpi_));
}

Box MainWindow::boxOf(const ControlSpec& row) const {
    Box box = row.box;
    // An image view takes its picture's size.
    if (row.kind == Kind::ImageView && logo_) box.width = logo_->width, box.height = logo_->height;
    return {scaled(box.x, dpi_), scaled(box.y, dpi_), scaled(box.width, dpi_), scaled(box.height, dpi_)};
}

void MainWindow::createControl(const ControlSpec& row) {
    HFONT font = row.font ? fonts_[static_cast<std::size_t>(*row.font) - 1].get() : defaultFont_.get();
    // A label whose font could not be made is left out.
    if (row.font && !font) return;
    const ClassStyle kind = classStyleOf(row);
    const Box box = boxOf(row);
    HWND control = CreateWindowExW(kind.exStyle, kind.className, wide(row.text), kind.style, box.x, box.y, box.width,
                                   box.height, window_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId(row.number))), instance_,
                                   nullptr);
    if (!control) return;
    controls_[static_cast<std::size_t>(row.number)] = control;
    if (font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Children are stacked in creation order with the first on top, which is also the order Tab
    // walks. The controls that take no focus go on top instead, so that of two overlapping ones
    // the later is seen, and the Tab order of the others stays their creation order.
    if (!isFocusable(row.kind)) {
        SetWindowPos(control, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    if (row.kind == Kind::OptionButton && (row.options & Checked)) {
        SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0);
    }
}

void MainWindow::placeControls() {
    for (const ControlSpec& row : layout) {
        HWND control = controls_[static_cast<std::size_t>(row.number)];
        if (!control) continue;
        const Box box = boxOf(row);
        SetWindowPos(control, nullptr, box.x, box.y, box.width, box.height, SWP_NOZORDER | SWP_NOACTIVATE);
        HFONT font = row.font ? fonts_[static_cast<std::size_t>(*row.font) - 1].get() : defaultFont_.get();
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
}

void MainWindow::release() {
    destroyWindow();
    releaseFonts();
}

void MainWindow::destroyWindow() {
    optionBackgroundBrush_.reset();
    annotations_.release();
    if (window_) {
        HWND window = window_;
        window_ = nullptr;  // the procedure answers nothing of its own while the window goes
        DestroyWindow(window);
        UnregisterClassW(windowClassName, instance_);
    }
    controls_ = {};
    logo_ = nullptr;
}

void MainWindow::releaseFonts() {
    fonts_ = {};
    defaultFont_.reset();
    for (auto& [colour, brush] : tableBrushes_) brush.reset();
    swatchBrushes_ = {};
    bigIcon_.reset();
    smallIcon_.reset();
}

void MainWindow::setText(Control c, std::u16string_view text) {
    if (HWND control = this->control(c)) {
        const std::u16string terminated(text);
        SetWindowTextW(control, wide(terminated));
    }
}

std::u16string MainWindow::text(Control c) const {
    HWND control = this->control(c);
    if (!control) return {};
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, u'\0');
    const int length = GetWindowTextW(control, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    return text;
}

void MainWindow::setSwatchColour(Control swatch, std::optional<Rgb> colour) {
    if (!isSwatch(swatch)) return;
    const auto k = static_cast<std::size_t>(columnOf(swatch));
    if (swatchColours_[k] == colour && (swatchBrushes_[k] || !colour)) return;
    swatchColours_[k] = colour;
    // Made here, when the colour changes, never while answering a paint.
    swatchBrushes_[k].reset(colour ? CreateSolidBrush(colourRef(*colour)) : nullptr);
    if (HWND control = this->control(swatch)) InvalidateRect(control, nullptr, TRUE);
}

void MainWindow::setChecked(Control option) {
    for (const Control c : {Control::OptionRgb, Control::OptionBgrHex, Control::OptionHtmlHex}) {
        if (HWND control = this->control(c)) {
            SendMessageW(control, BM_SETCHECK, c == option ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

bool MainWindow::isChecked(Control option) const {
    HWND control = this->control(option);
    return control && SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::codeCopied(Control box, std::u16string_view text) { annotations_.codeCopied(controls_, box, text); }

std::optional<Control> MainWindow::controlOf(HWND child) const {
    if (!child) return std::nullopt;
    const auto at = std::find(controls_.begin(), controls_.end(), child);
    if (at == controls_.end()) return std::nullopt;
    return static_cast<Control>(at - controls_.begin());
}

HBRUSH MainWindow::brushFor(Rgb colour) const {
    for (const auto& [c, brush] : tableBrushes_) {
        if (c == colour) return brush.get();
    }
    return nullptr;
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
            return onCtlColor(message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_COMMAND: return onCommand(wParam, lParam);
        case WM_ACTIVATE: return onActivate(wParam, lParam);
        case WM_SETFOCUS: return onSetFocus(wParam, lParam);
        case WM_DRAWITEM: return onDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        case WM_DPICHANGED: return onDpiChanged(wParam, lParam);
        case WM_CLOSE: return onClose();
        case WM_NEXTDLGCTL: return onNextDialogControl(wParam, lParam);
        case WM_GETOBJECT: return onGetObject(wParam, lParam);
        default: return DefWindowProcW(window_, message, wParam, lParam);
    }
}

HBRUSH MainWindow::mainWindowHook(UINT message, HWND child) const {
    if (message != WM_CTLCOLORSTATIC) return nullptr;
    if (child == controls_[static_cast<std::size_t>(Control::OptionRgb)] ||
        child == controls_[static_cast<std::size_t>(Control::OptionBgrHex)] ||
        child == controls_[static_cast<std::size_t>(Control::OptionHtmlHex)]) {
        return optionBackgroundBrush_.get();
    }
    return nullptr;
}

LRESULT MainWindow::onCtlColor(UINT message, HDC dc, HWND child) {
    if (HBRUSH brush = mainWindowHook(message, child)) {
        SetBkColor(dc, colourRef(WindowTan));
        return reinterpret_cast<LRESULT>(brush);
    }
    const auto control = controlOf(child);
    if (!control) return DefWindowProcW(window_, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child));
    if (isSwatch(*control)) {
        const auto k = static_cast<std::size_t>(columnOf(*control));
        if (swatchBrushes_[k]) return reinterpret_cast<LRESULT>(swatchBrushes_[k].get());
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    const ControlSpec& row = specOf(*control);
    if (!row.background) {
        return DefWindowProcW(window_, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child));
    }
    SetTextColor(dc, row.textColour ? colourRef(*row.textColour) : GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, colourRef(*row.background));
    return reinterpret_cast<LRESULT>(brushFor(*row.background));
}

LRESULT MainWindow::onCommand(WPARAM wParam, LPARAM lParam) {
    const auto control = controlOf(reinterpret_cast<HWND>(lParam));
    if (!control || !onControlEvent) return 0;
    const WORD code = HIWORD(wParam);
    const Kind kind = specOf(*control).kind;
    if (kind == Kind::TextBox) {
        if (code == EN_SETFOCUS) onControlEvent(*control, ControlEventType::FocusGained);
        if (code == EN_KILLFOCUS) onControlEvent(*control, ControlEventType::FocusLost);
    } else if (kind == Kind::PushButton && code == BN_CLICKED) {
        onControlEvent(*control, ControlEventType::Clicked);
    } else if (kind == Kind::OptionButton && code == BN_CLICKED) {
        // A radio button that gains the focus unchecked (Tab, Shift+Tab) says BN_CLICKED without
        // being clicked; a click, Space or an arrow key checks it before it says so.
        if (isChecked(*control)) onControlEvent(*control, ControlEventType::Clicked);
    }
    return 0;
}

LRESULT MainWindow::onActivate(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        rememberedFocus_ = controlOf(focus) ? focus : nullptr;
        return DefWindowProcW(window_, WM_ACTIVATE, wParam, lParam);
    }
    // Coming back gives the focus to the control that had it; for a code box that is focus gained.
    if (HIWORD(wParam) == 0 && rememberedFocus_ && IsWindow(rememberedFocus_)) {
        SetFocus(rememberedFocus_);
        return 0;
    }
    return DefWindowProcW(window_, WM_ACTIVATE, wParam, lParam);
}

LRESULT MainWindow::onSetFocus(WPARAM, LPARAM) {
    // The window itself gets the focus when it is restored from its minimised state: hand it on.
    if (rememberedFocus_ && IsWindow(rememberedFocus_) && !IsIconic(window_)) SetFocus(rememberedFocus_);
    return 0;
}

LRESULT MainWindow::onDrawItem(const DRAWITEMSTRUCT& item) {
    if (item.hwndItem != control(Control::LogoImage)) return FALSE;
    const RECT area = item.rcItem;
    if (const auto beneath = backgroundBeneath(specOf(Control::LogoImage))) FillRect(item.hDC, &area, brushFor(*beneath));
    if (logo_ && logo_->bitmap) {
        HDC source = CreateCompatibleDC(item.hDC);
        const HGDIOBJ previous = SelectObject(source, logo_->bitmap.get());
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        GdiAlphaBlend(item.hDC, area.left, area.top, area.right - area.left, area.bottom - area.top, source, 0, 0,
                      logo_->width, logo_->height, blend);
        SelectObject(source, previous);
        DeleteDC(source);
    }
    return TRUE;
}

LRESULT MainWindow::onDpiChanged(WPARAM wParam, LPARAM lParam) {
    dpi_ = HIWORD(wParam);
    const auto* suggested = reinterpret_cast<const RECT*>(lParam);
    RECT outer{0, 0, scaled(clientSize.width, dpi_), scaled(clientSize.height, dpi_)};
    AdjustWindowRectExForDpi(&outer, windowStyle, FALSE, windowExStyle, static_cast<UINT>(dpi_));
    SetWindowPos(window_, nullptr, suggested->left, suggested->top, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // The controls let go of the old fonts before these are released.
    const auto oldFonts = std::move(fonts_);
    const auto oldDefaultFont = std::move(defaultFont_);
    makeFonts();
    placeControls();
    return 0;
}

LRESULT MainWindow::onNextDialogControl(WPARAM wParam, LPARAM lParam) {
    // The dialog manager asks the window to move the focus, as a dialog box would: Tab and
    // Shift+Tab (lParam 0, wParam "backwards") along the shared focus order, an arrow key (lParam
    // 1) to the control it names.
    HWND next = nullptr;
    if (LOWORD(lParam) != 0) {
        next = reinterpret_cast<HWND>(wParam);
    } else {
        const bool backwards = wParam != 0;
        const auto current = controlOf(GetFocus());
        const auto at = current ? std::find(focusOrder.begin(), focusOrder.end(), *current) : focusOrder.end();
        const int n = static_cast<int>(focusOrder.size());
        int index = at == focusOrder.end() ? (backwards ? n : -1) : static_cast<int>(at - focusOrder.begin());
        for (int step = 0; step < n && !next; ++step) {
            index = (index + (backwards ? n - 1 : 1)) % n;
            HWND candidate = control(focusOrder[static_cast<std::size_t>(index)]);
            if (candidate && IsWindowEnabled(candidate) && IsWindowVisible(candidate)) next = candidate;
        }
    }
    if (!next) return 0;
    SetFocus(next);
    // As in a dialog box, a text box reached by the keyboard has its text selected.
    if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(next, EM_SETSEL, 0, -1);
    return 0;
}

LRESULT MainWindow::onGetObject(WPARAM wParam, LPARAM lParam) {
    // Assistive technology asks the window first: that is when the controls get their names.
    annotations_.annotate(controls_);
    return DefWindowProcW(window_, WM_GETOBJECT, wParam, lParam);
}

LRESULT MainWindow::onClose() {
    // The request neither closes nor destroys the window: the event loop decides.
    if (onCloseRequest) onCloseRequest();
    return 0;
}

}  // namespace chromabox::win32
