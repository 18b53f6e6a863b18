// SPDX-License-Identifier: MIT
#include "qt/main_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFile>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <string_view>

#include "qt/accessibility.h"
#include "qt/logo_picture.h"
#include "window/accessible_texts.h"
#include "window/palette_view.h"

namespace chromabox {

// Sees every event of the window and of the focusable controls before they do. It takes Tab and
// Shift+Tab to walk the fixed focus order, reports the code boxes' focus changes, turns a close
// request into onCloseRequest and centres the window once its frame is known. It compares event
// types and pointers only and allocates nothing.
class FocusAndCloseFilter : public QObject {
public:
    explicit FocusAndCloseFilter(MainWindow& owner) : owner_(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress: {
                const auto* key = static_cast<QKeyEvent*>(event);
                if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) break;
                if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier))) {
                    moveFocus(/*forward=*/false);
                    return true;
                }
                if (key->key() == Qt::Key_Tab) {
                    moveFocus(/*forward=*/true);
                    return true;
                }
                break;
            }
            case QEvent::FocusIn:
            case QEvent::FocusOut: {
                const auto control = owner_.controlOf(watched);
                if (!control || *control < Control::CodeBox1 || *control > Control::CodeBox5) break;
                // A context menu closing hands the focus back to the box it came from: the focus
                // never left the box as far as the user is concerned.
                const auto reason = static_cast<QFocusEvent*>(event)->reason();
                if (reason == Qt::PopupFocusReason) break;
                if (event->type() == QEvent::FocusIn) owner_.focusArriving(*control, reason);
                owner_.report(*control, event->type() == QEvent::FocusIn ? ControlEventType::FocusGained
                                                                         : ControlEventType::FocusLost);
                break;
            }
            case QEvent::Paint:
                // The window manager frames the window only after it is shown; once the first
                // paint comes, the frame is known and the window is centred by its outer size.
                if (watched == owner_.window() && centrePending_) {
                    centrePending_ = false;
                    owner_.centreOnScreen();
                }
                break;
            case QEvent::Close:
                if (watched == owner_.window()) {
                    // The request neither closes nor destroys the window: whoever listens decides.
                    event->ignore();
                    if (owner_.onCloseRequest) owner_.onCloseRequest();
                    return true;
                }
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Tab from no focused control goes to the first control of the order, Shift+Tab to the last.
    void moveFocus(bool forward) {
        const auto current = owner_.controlOf(QApplication::focusWidget());
        const auto at = current ? std::find(focusOrder.begin(), focusOrder.end(), *current) : focusOrder.end();
        const int n = static_cast<int>(focusOrder.size());
        int index = at == focusOrder.end() ? (forward ? -1 : n) : static_cast<int>(at - focusOrder.begin());
        for (int step = 0; step < n; ++step) {
            index = (index + (forward ? 1 : n - 1)) % n;
            QWidget* next = owner_.control(focusOrder[static_cast<std::size_t>(index)]);
            if (next && next->isEnabled() && next->isVisible()) {
                next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return;
            }
        }
    }

    MainWindow& owner_;
    bool centrePending_ = true;
};

namespace {

// The platform's face colour for controls that have no colour of their own.
QColor defaultFaceColour() { return QApplication::palette().color(QPalette::Button); }

void setRoleColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

QString textOf(const ControlSpec& row) { return toQString(row.text); }

// What the helpers below need besides the row: where controls go and what they share.
struct BuildParts {
    QWidget* window;
    const std::array<QFont, fontCount>& fonts;
    const std::optional<QImage>& logoPicture;
    QButtonGroup* optionGroup;
    const QBrush& optionBackgroundBrush;
};

template <class Widget>
Widget* placed(const ControlSpec& row, const BuildParts& parts) {
    auto* widget = new Widget(parts.window);
    widget->setGeometry(toQRect(row.box));
    return widget;
}

QFrame* createContainer(const ControlSpec& row, const BuildParts& parts) {
    auto* frame = placed<QFrame>(row, parts);
    frame->setFrameStyle((row.options & FlatBorder) ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    frame->setLineWidth(1);
    frame->setAutoFillBackground(true);
    setRoleColour(frame, QPalette::Window, toQColor(row.background).value_or(defaultFaceColour()));
    return frame;
}

// The picture at its own size, blended over whatever lies beneath; without one, the row's size
// and nothing drawn.
QLabel* createImageView(const ControlSpec& row, const BuildParts& parts) {
    auto* view = placed<QLabel>(row, parts);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (parts.logoPicture && !parts.logoPicture->isNull()) {
        view->setPixmap(QPixmap::fromImage(*parts.logoPicture));
        view->resize(parts.logoPicture->size());
    }
    return view;
}

QLabel* createLabel(const ControlSpec& row, const BuildParts& parts) {
    auto* label = placed<QLabel>(row, parts);
    // Names come from the user's file: never markup, never a mnemonic.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(((row.options & Centred) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    label->setText(textOf(row));
    if (row.font) label->setFont(parts.fonts[static_cast<std::size_t>(*row.font) - 1]);
    if (row.textColour) setRoleColour(label, QPalette::WindowText, toQColor(*row.textColour));
    if (row.background) {
        label->setAutoFillBackground(true);
        setRoleColour(label, QPalette::Window, toQColor(*row.background));
    }
    return label;
}

QLineEdit* createTextBox(const ControlSpec& row, const BuildParts& parts) {
    auto* box = placed<QLineEdit>(row, parts);
    box->setReadOnly(true);
    box->setAlignment((row.options & Centred) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    box->setFrame(true);
    if (row.background) setRoleColour(box, QPalette::Base, toQColor(*row.background));
    box->setText(textOf(row));
    box->setCursorPosition(0);
    return box;
}

QPushButton* createPushButton(const ControlSpec& row, const BuildParts& parts) {
    auto* button = placed<QPushButton>(row, parts);
    button->setText(textOf(row));
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);  // a click takes the focus, as Tab does
    return button;
}

// An option button that knows whether a click is changing its state: such a click reports
// itself, so the change must not be reported a second time.
class OptionButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;
    bool isBeingClicked() const { return beingClicked_; }

protected:
    void nextCheckState() override {
        beingClicked_ = true;
        QRadioButton::nextCheckState();
        beingClicked_ = false;
    }

private:
    bool beingClicked_ = false;
};

// The option buttons are one exclusive group, in the order of their rows.
QRadioButton* createOptionButton(const ControlSpec& row, const BuildParts& parts) {
    auto* button = placed<OptionButton>(row, parts);
    button->setText(textOf(row));
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoFillBackground(true);
    QPalette palette = button->palette();
    palette.setBrush(button->backgroundRole(), parts.optionBackgroundBrush);
    button->setPalette(palette);
    parts.optionGroup->addButton(button, static_cast<int>(row.number));
    if (row.options & Checked) button->setChecked(true);
    return button;
}

QWidget* createControl(const ControlSpec& row, const BuildParts& parts) {
    switch (row.kind) {
        case Kind::Container: return createContainer(row, parts);
        case Kind::ImageView: return createImageView(row, parts);
        case Kind::Label: return createLabel(row, parts);
        case Kind::TextBox: return createTextBox(row, parts);
        case Kind::PushButton: return createPushButton(row, parts);
        case Kind::OptionButton: return createOptionButton(row, parts);
    }
    return nullptr;
}

// The title bar and the task switcher take small sizes; the large ones come from the icon theme
// through the desktop entry. Decoding only these keeps start-up short, and decoding them with the
// logo's own PNG reader spares Qt's image readers, whose first use scans and loads every image
// format plugin installed.
QIcon decodeProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QFile file(QStringLiteral(":/chromabox/chromabox-%1.png").arg(size));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = file.readAll();
        const auto image = decodePng({reinterpret_cast<const unsigned char*>(bytes.constData()),
                                      static_cast<std::size_t>(bytes.size())});
        if (image) icon.addPixmap(QPixmap::fromImage(*image));
    }
    return icon;
}

// The program's icon, decoded the first time anything asks about it and then answering as the
// decoded icon does. X11 asks when the window is shown; Qt 6.4 has no window icons on Wayland and
// none offscreen, so there start-up decodes nothing.
class ProgramIconEngine final : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        decoded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return decoded().actualSize(size, mode, state);
    }
    // Sizes arrive in device pixels (QIcon::pixmap has applied the device pixel ratio already).
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return decoded().pixmap(size, 1.0, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return decoded().availableSizes(mode, state);
    }
    // Asked as the icon is set: the pictures are compiled into the program, so there is no need to
    // decode them to answer.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("chromabox-program-icon"); }
    QIconEngine* clone() const override { return new ProgramIconEngine(*this); }

private:
    const QIcon& decoded() {
        if (!icon_) icon_ = decodeProgramIcon();
        return *icon_;
    }
    std::optional<QIcon> icon_;
};

QIcon programIcon() { return QIcon(new ProgramIconEngine); }

// Where the window's outer size (frame included) stands centred on the whole primary screen.
QPoint centredPosition(const QSize& outer) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {0, 0};
    const QRect area = screen->geometry();
    const Box at = centredIn({outer.width(), outer.height()}, {area.x(), area.y(), area.width(), area.height()});
    return {at.x, at.y};
}

// A top-level window of fixed client size with no maximise button, on tan. It holds the focus
// itself, so that no control has it when the window is first activated. With a title bar of its
// own, the window is that much taller and the desktop is asked for no frame.
std::unique_ptr<QWidget> openWindow(WindowFrame frame) {
    // Qt drops the frameless hint beside any button hint.
    const Qt::WindowFlags flags = frame == WindowFrame::OwnTitleBar
                                      ? Qt::Window | Qt::FramelessWindowHint
                                      : Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                            Qt::WindowCloseButtonHint;
    auto window = std::make_unique<QWidget>(nullptr, flags);
    window->setWindowTitle(toQString(windowCaption));
    window->setWindowIcon(programIcon());
    window->setFixedSize(frame == WindowFrame::OwnTitleBar ? toQSize(clientSize) + QSize(0, TitleBar::barHeight)
                                                         : toQSize(clientSize));
    window->setAutoFillBackground(true);
    setRoleColour(window.get(), QPalette::Window, toQColor(WindowTan));
    window->setFont(defaultControlFont());
    window->setFocusPolicy(Qt::NoFocus);
    window->setFocus(Qt::OtherFocusReason);
    window->move(centredPosition(window->size()));
    return window;
}

// Qt 6.4's Wayland client destroys a window's frame callback on the main thread while its frame
// thread may be handling that callback's "done", which destroys it too: libwayland then aborts on
// the second release (wl_proxy_unref) or the process hangs, at the end of a run. So before the
// window goes it draws nothing more, and a callback in flight is let arrive first: Qt delivers an
// update request only while no frame callback is pending. A window the compositor no longer draws
// (minimised) may get no callback at all, hence the time limit.
void letFramesSettle(QWidget* window) {
    QWindow* handle = window->windowHandle();
    if (QGuiApplication::platformName() != QLatin1String("wayland") || !handle || !window->isVisible()) return;
    window->setUpdatesEnabled(false);
    QEventLoop loop;
    struct UpdateRequestCatcher : QObject {
        QEventLoop* loop = nullptr;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() != QEvent::UpdateRequest) return false;
            loop->quit();
            return true;  // nothing is drawn, so no new frame callback is asked for
        }
    } catcher;
    catcher.loop = &loop;
    handle->installEventFilter(&catcher);
    handle->requestUpdate();
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    handle->removeEventFilter(&catcher);
}

// Where the controls go: the window itself, or the area below the program's own title bar.
QWidget* openClientArea(QWidget* window, WindowFrame frame) {
    if (frame == WindowFrame::ByDesktop) return window;
    new TitleBar(window);
    auto* client = new QWidget(window);
    client->setGeometry(QRect(QPoint(0, TitleBar::barHeight), toQSize(clientSize)));
    client->setFocusPolicy(Qt::NoFocus);
    return client;
}

}  // namespace

std::optional<QColor> colourFromValue(std::int32_t value) { return toQColor(swatchColour(value)); }

MainWindow::MainWindow() : accessibility_(std::make_unique<WindowAccessibility>()) {}

MainWindow::~MainWindow() { release(); }

void MainWindow::setText(Control c, const QString& text) {
    QWidget* widget = control(c);
    if (auto* box = qobject_cast<QLineEdit*>(widget)) {
        box->setText(text);
        box->setCursorPosition(0);  // a long code shows its beginning
        accessibility_->refresh();
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    }
}

QString MainWindow::text(Control c) const {
    const QWidget* widget = control(c);
    if (const auto* box = qobject_cast<const QLineEdit*>(widget)) return box->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    return {};
}

void MainWindow::setBackground(Control c, std::optional<QColor> colour) {
    QWidget* widget = control(c);
    if (!widget) return;
    const bool isBox = qobject_cast<QLineEdit*>(widget) != nullptr;
    widget->setAutoFillBackground(true);
    setRoleColour(widget, isBox ? QPalette::Base : QPalette::Window, colour.value_or(defaultFaceColour()));
}

void MainWindow::announceCopied(Control box, const QString& text) { accessibility_->copied(box, text); }

void MainWindow::announce(const QString& message) { accessibility_->announce(message); }

void MainWindow::focusArriving(Control box, Qt::FocusReason reason) { accessibility_->focusArriving(box, reason); }

void MainWindow::setChecked(Control c, bool checked) {
    auto* button = qobject_cast<QAbstractButton*>(control(c));
    if (!button) return;
    checkingByProgram_ = true;
    button->setChecked(checked);
    checkingByProgram_ = false;
}

bool MainWindow::isChecked(Control c) const {
    const auto* button = qobject_cast<const QAbstractButton*>(control(c));
    return button && button->isChecked();
}

void MainWindow::centreOnScreen() {
    if (!window_) return;
    const QPoint centred = centredPosition(window_->frameGeometry().size());
    if (window_->frameGeometry().topLeft() != centred) window_->move(centred);
}

void MainWindow::report(Control c, ControlEventType type) {
    if (onControlEvent) onControlEvent(c, type);
}

std::optional<Control> MainWindow::controlOf(const QObject* object) const {
    if (!object) return std::nullopt;
    for (int i = 0; i < controlCount; ++i) {
        if (controls_[static_cast<std::size_t>(i)] == object) return static_cast<Control>(i);
    }
    return std::nullopt;
}


void MainWindow::build(const std::optional<QImage>& logoPicture, WindowFrame frame) {
    release();
    window_ = openWindow(frame);
    // Known to assistive technology as this window before anything can ask about it.
    accessibility_->attach(window_.get(), controls_);
    QWidget* client = openClientArea(window_.get(), frame);
    window_->show();
    for (int i = 0; i < fontCount; ++i) fonts_[static_cast<std::size_t>(i)] = loadFont(static_cast<FontNumber>(i + 1));
    optionBackgroundBrush_ = QBrush(toQColor(WindowTan), Qt::SolidPattern);
    const BuildParts parts{client, fonts_, logoPicture, new QButtonGroup(window_.get()), optionBackgroundBrush_};
    // Qt lays out a new line edit's empty text in the application's default font before the line
    // edit's own font reaches it: a font engine of its own, and for a desktop font named by an alias
    // ("Sans Serif") a search through every installed font, for a font the window never shows. While
    // the controls are made, the default is the window's font, which they load anyway; then the
    // desktop's again, for message boxes and menus. Set through QGuiApplication, so that the widget
    // classes' own fonts from the desktop theme stay as they are. (Qt counts the restored font as the
    // program's choice: a desktop font changed while Chromabox runs no longer reaches its menus.)
    const QFont desktopFont = QGuiApplication::font();
    QGuiApplication::setFont(window_->font());
    const auto restoreDesktopFont = qScopeGuard([&desktopFont] { QGuiApplication::setFont(desktopFont); });
    for (const ControlSpec& row : layout) {
        QWidget* widget = createControl(row, parts);
        widget->show();
        controls_[static_cast<std::size_t>(row.number)] = widget;
        // Clicks are reported by control number; nothing the program sets reports anything.
        if (reportsClicks(row.kind)) {
            const Control c = row.number;
            QObject::connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, window_.get(),
                             [this, c] { report(c, ControlEventType::Clicked); });
        }
        // An option button checked without a click (an assistive tool's Toggle action) is chosen
        // as surely as a clicked one: the display follows the checked state, not only clicks.
        if (auto* option = dynamic_cast<OptionButton*>(widget)) {
            const Control c = row.number;
            QObject::connect(option, &QAbstractButton::toggled, window_.get(), [this, c, option](bool checked) {
                if (checked && !checkingByProgram_ && !option->isBeingClicked()) report(c, ControlEventType::Clicked);
            });
        }
    }

    describeForAssistiveTechnology();

    filter_ = std::make_unique<FocusAndCloseFilter>(*this);
    window_->installEventFilter(filter_.get());
    for (Control c : focusOrder) {
        if (QWidget* widget = control(c)) widget->installEventFilter(filter_.get());
    }
}

void MainWindow::describeForAssistiveTechnology() {
    for (int i = 0; i < controlCount; ++i) {
        const auto c = static_cast<Control>(i);
        QWidget* widget = control(c);
        if (!widget) continue;
        const std::u16string name = accessibleName(c);
        if (!name.empty()) widget->setAccessibleName(toQString(name));
        // A code box's description follows the clipboard: WindowAccessibility answers it.
        const std::u16string description = accessibleDescription(c);
        if (!description.empty() && !isCodeBox(c)) widget->setAccessibleDescription(toQString(description));
    }
}

void MainWindow::release() {
    optionBackgroundBrush_ = QBrush();
    // Focus changes while the controls are destroyed are no user's doing: report none of them.
    if (filter_) {
        if (window_) window_->removeEventFilter(filter_.get());
        for (QWidget* widget : controls_) {
            if (widget) widget->removeEventFilter(filter_.get());
        }
    }
    accessibility_->detach();
    if (window_) letFramesSettle(window_.get());
    window_.reset();  // deletes every control with it
    controls_.fill(nullptr);
    filter_.reset();
    fonts_.fill(QFont());
}

void buildMainWindow(MainWindow& mainWindow, const std::optional<QImage>& logoPicture, WindowFrame frame) {
    mainWindow.build(logoPicture, frame);
}

}  // namespace chromabox
