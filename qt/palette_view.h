// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "palette/colour_codes.h"
#include "palette/palette_list.h"
#include "qt/main_window.h"
#include "qt/program_state.h"
#include "window/palette_view.h"
#include "window/program.h"

namespace chromabox {

// The window description's seam bound to the Qt main window: texts, colours and checks go to its
// controls, copies and launches to the functions given (none: nothing happens), announcements to
// its accessibility.
class MainWindowSurface final : public WindowSurface {
public:
    explicit MainWindowSurface(MainWindow& window, const std::function<void(const QString&)>* copy = nullptr,
                               const std::function<void()>* launch = nullptr)
        : window_(window), copy_(copy), launch_(launch) {}

    std::u16string text(Control box) const override;
    void show(const PaletteView& view) override;
    void setChecked(Control option) override;
    void copyToClipboard(std::u16string_view text) override;
    void launchCompanion() override;
    void codeCopied(Control box, std::u16string_view text) override;
    void announce(std::u16string_view message) override;

private:
    MainWindow& window_;
    const std::function<void(const QString&)>* copy_;
    const std::function<void()>* launch_;
};

// Shows palette `index` in `format` in `window`: its name, its five swatch colours and its five
// codes. With no palette to select, the window keeps what it shows. Does not change currentIndex.
void showPalette(MainWindow& window, const palette::PaletteList& list, std::int32_t index,
                 palette::DisplayFormat format);

// The navigation buttons, as the window description's actions do them.
void goFirst(ProgramState& state);
void goPrevious(ProgramState& state);
void goNext(ProgramState& state);
void goLast(ProgramState& state);

// The option buttons: show the current palette again in another format; currentIndex stays.
void showInFormat(ProgramState& state, palette::DisplayFormat format);

}  // namespace chromabox
