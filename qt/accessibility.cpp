// SPDX-License-Identifier: MIT
#include "qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "qt/convert.h"
#include "window/accessible_texts.h"

namespace chromabox {
namespace {

// The one window being described; the factory below answers for its window and controls only.
WindowAccessibility* described = nullptr;

void tell(QObject* object, QAccessible::Event type) {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent event(object, type);
    QAccessible::updateAccessibility(&event);
}

// Where each character of `text` stands when it is drawn in the widget's font centred in `box`
// (widget coordinates), and which character stands at a point: enough for a screen reader's review
// to put the text on the right line and in the right order. Screen coordinates out and in.
QRect characterBox(const QWidget* widget, const QRect& box, const QString& text, int offset) {
    if (offset < 0 || offset >= text.size()) return {};
    const QFontMetrics metrics(widget->font());
    const int width = metrics.horizontalAdvance(text);
    const int left = box.x() + std::max(0, (box.width() - width) / 2);
    const int top = box.y() + (box.height() - metrics.height()) / 2;
    const QRect local(left + metrics.horizontalAdvance(text.left(offset)), top,
                      metrics.horizontalAdvance(text.at(offset)), metrics.height());
    return QRect(widget->mapToGlobal(local.topLeft()), local.size());
}

int offsetInBox(const QWidget* widget, const QRect& box, const QString& text, const QPoint& screenPoint) {
    const QPoint point = widget->mapFromGlobal(screenPoint);
    if (!box.contains(point)) return -1;
    for (int i = 0; i < text.size(); ++i) {
        const QRect r = characterBox(widget, box, text, i);
        if (widget->mapFromGlobal(r.topLeft()).x() + r.width() > point.x()) return i;
    }
    return static_cast<int>(text.size());
}

QString clipped(const QString& text, int start, int end) {
    start = std::clamp(start, 0, static_cast<int>(text.size()));
    end = std::clamp(end, start, static_cast<int>(text.size()));
    return text.mid(start, end - start);
}

// A message with nothing on screen: its showing is what makes a screen reader speak it, as it
// speaks a desktop notification. It stands last among the window's children and is never focused.
class AnnouncementAccessible : public QAccessibleInterface {
public:
    explicit AnnouncementAccessible(QWidget* window) : window_(window) {}

    bool isValid() const override { return window_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(window_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && described ? described->lastAnnouncement() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = true;  // nothing to see, nothing for a review of the screen to find
        return state;
    }

private:
    QPointer<QWidget> window_;
};

// The main window: a frame, as a desktop presents a top-level window, with the announcement as
// its last child.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {
        announcementId_ = QAccessible::registerAccessibleInterface(new AnnouncementAccessible(window));
    }
    ~WindowAccessible() override { QAccessible::deleteAccessibleInterface(announcementId_); }

    QAccessibleInterface* announcement() const { return QAccessible::accessibleInterface(announcementId_); }

    int childCount() const override { return QAccessibleWidget::childCount() + 1; }
    QAccessibleInterface* child(int index) const override {
        const int widgets = QAccessibleWidget::childCount();
        return index == widgets ? announcement() : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child == announcement() ? QAccessibleWidget::childCount() : QAccessibleWidget::indexOfChild(child);
    }

private:
    QAccessible::Id announcementId_ = 0;
};

// Read-only text shared by the code boxes and the swatches. It has no editable-text interface
// and ignores every attempt to set a text, so no assistive tool can change what the program
// wrote: the clipboard only ever gets a code the program computed.
class ReadOnlyTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    ReadOnlyTextAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface) return nullptr;
        return QAccessibleWidget::interface_cast(t);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.editable = false;
        return state;
    }

    // The text shown, and the box it is drawn in, in the widget's own coordinates.
    virtual QString shownText() const = 0;
    virtual QRect textBox() const = 0;

    // Both bases have a text(): the widget's by kind, the text interface's by offsets.
    using QAccessibleWidget::text;
    QString text(int startOffset, int endOffset) const override { return clipped(shownText(), startOffset, endOffset); }
    int characterCount() const override { return static_cast<int>(shownText().size()); }
    QRect characterRect(int offset) const override { return characterBox(widget(), textBox(), shownText(), offset); }
    int offsetAtPoint(const QPoint& point) const override { return offsetInBox(widget(), textBox(), shownText(), point); }
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
};

// Which control a widget is, asked each time: an interface can be made for a widget before it
// enters the control table (a line edit already tells of its first text while it is built).
std::optional<Control> controlOfWidget(const QWidget* widget) {
    return described ? described->controlOf(widget) : std::nullopt;
}

class CodeBoxAccessible : public ReadOnlyTextAccessible {
public:
    explicit CodeBoxAccessible(QLineEdit* box) : ReadOnlyTextAccessible(box, QAccessible::EditableText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return box()->text();
        const auto c = controlOfWidget(widget());
        if (t == QAccessible::Description && c) return described->describeCodeBox(*c);
        return QAccessibleWidget::text(t);
    }
    using ReadOnlyTextAccessible::text;
    QAccessible::State state() const override {
        QAccessible::State state = ReadOnlyTextAccessible::state();
        state.selectableText = true;
        state.selected = box()->hasSelectedText();
        return state;
    }

    QString shownText() const override { return box()->text(); }
    QRect textBox() const override { return box()->contentsRect(); }

    // Selecting text and moving the caret are reading, not editing: they stay.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !box()->hasSelectedText()) return;
        *startOffset = box()->selectionStart();
        *endOffset = box()->selectionEnd();
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) box()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) box()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }
    void scrollToSubstring(int startIndex, int endIndex) override {
        box()->setCursorPosition(endIndex);
        box()->setCursorPosition(startIndex);
    }

private:
    QLineEdit* box() const { return static_cast<QLineEdit*>(widget()); }
};

// The plain frames of the window: the header band, a panel, and the swatches. A swatch reads as
// its colour's code in the chosen format, as its code box shows it, so that a review of the
// screen finds each colour where a sighted user sees it.
class FrameAccessible : public ReadOnlyTextAccessible {
public:
    explicit FrameAccessible(QWidget* frame) : ReadOnlyTextAccessible(frame, QAccessible::Pane) {}

    QAccessible::Role role() const override { return swatch() ? QAccessible::Graphic : QAccessible::Pane; }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface && !swatch()) return nullptr;
        return ReadOnlyTextAccessible::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description && swatch()) return shownText();
        return QAccessibleWidget::text(t);
    }
    using ReadOnlyTextAccessible::text;

    QString shownText() const override {
        const auto c = swatch();
        return c ? described->swatchText(*c) : QString();
    }
    QRect textBox() const override { return widget()->rect(); }

    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}

private:
    std::optional<Control> swatch() const {
        const auto c = controlOfWidget(widget());
        return c && isSwatch(*c) ? c : std::nullopt;
    }
};

}  // namespace

// The window's controls by what they are to assistive technology; every other object gets
// Qt's own description.
QAccessibleInterface* accessibleFor(const QString& /*className*/, QObject* object) {
    if (!described || !object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (widget == described->window()) return new WindowAccessible(widget);
    if (!described->window() || widget->window() != described->window()) return nullptr;
    // By kind, not by control number: the control table may not hold the widget yet.
    if (auto* box = qobject_cast<QLineEdit*>(widget)) return new CodeBoxAccessible(box);
    if (widget->metaObject() == &QFrame::staticMetaObject) return new FrameAccessible(widget);
    return nullptr;
}

WindowAccessibility::~WindowAccessibility() { detach(); }

void WindowAccessibility::attach(QWidget* window, const std::array<QWidget*, controlCount>& controls) {
    static const bool installed = [] {
        QAccessible::installFactory(&accessibleFor);
        return true;
    }();
    (void)installed;
    window_ = window;
    controls_ = &controls;
    copiedBox_ = -1;
    copiedText_.clear();
    copyAnnounced_ = false;
    arrivingBox_ = -1;
    arrivingUnspoken_ = false;
    toldDescriptions_.fill(toQString(codeBoxDescription));
    toldSwatchTexts_.fill(QString());
    announcement_.clear();
    described = this;
}

void WindowAccessibility::detach() {
    if (described == this) described = nullptr;
    window_ = nullptr;
    controls_ = nullptr;
}

std::optional<Control> WindowAccessibility::controlOf(const QObject* object) const {
    if (!controls_ || !object) return std::nullopt;
    const auto at = std::find(controls_->begin(), controls_->end(), object);
    if (at == controls_->end()) return std::nullopt;
    return static_cast<Control>(at - controls_->begin());
}

QWidget* WindowAccessibility::control(Control c) const {
    return controls_ ? (*controls_)[static_cast<std::size_t>(c)] : nullptr;
}

QString WindowAccessibility::describeCodeBox(Control box) const {
    const int k = columnOf(box);
    const auto* edit = qobject_cast<const QLineEdit*>(control(box));
    if (k == copiedBox_ && !copyAnnounced_ && edit && edit->text() == copiedText_) {
        return toQString(copiedDescription(toU16String(copiedText_)));
    }
    return toQString(codeBoxDescription);
}

QString WindowAccessibility::swatchText(Control swatch) const {
    const auto* edit = qobject_cast<const QLineEdit*>(control(codeBox(columnOf(swatch))));
    return edit ? edit->text() : QString();
}

void WindowAccessibility::focusArriving(Control box, Qt::FocusReason reason) {
    if (!isCodeBox(box)) return;
    arrivingBox_ = columnOf(box);
    // A screen reader that sees the pointer press may take the box under the pointer as its
    // focus before the box's own focus event arrives, and then say nothing of the arrival (Orca
    // does, whenever the press reaches it after the box took the focus).
    arrivingUnspoken_ = reason == Qt::MouseFocusReason;
}

void WindowAccessibility::copied(Control box, const QString& text) {
    if (!isCodeBox(box)) return;
    copiedBox_ = columnOf(box);
    copiedText_ = text;
    // Either the description or the announcement says it, never both: a screen reader that does
    // present the arrival reads the description, and would say the copy twice.
    copyAnnounced_ = arrivingBox_ == copiedBox_ && arrivingUnspoken_;
    arrivingBox_ = -1;
    refresh();
    if (!copyAnnounced_ || !window_) return;
    // After the box's focus event, which Qt sends once the focus-in has been handled: heard
    // after the focus move, and not cut short by the screen reader presenting it.
    const QString message = toQString(copiedDescription(toU16String(text)));
    QTimer::singleShot(0, window_, [this, message] { announce(message); });
}

void WindowAccessibility::refresh() {
    for (int k = 0; k < palette::colourCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const QString description = describeCodeBox(codeBox(k));
        if (description != toldDescriptions_[i]) {
            toldDescriptions_[i] = description;
            if (QWidget* box = control(codeBox(k))) tell(box, QAccessible::DescriptionChanged);
        }
        const QString code = swatchText(swatch(k));
        if (code != toldSwatchTexts_[i]) {
            QWidget* swatchWidget = control(swatch(k));
            if (swatchWidget && QAccessible::isActive()) {
                QAccessibleTextUpdateEvent update(swatchWidget, 0, toldSwatchTexts_[i], code);
                QAccessible::updateAccessibility(&update);
                tell(swatchWidget, QAccessible::DescriptionChanged);
            }
            toldSwatchTexts_[i] = code;
        }
    }
}

void WindowAccessibility::announce(const QString& message) {
    announcement_ = message;
    if (!window_ || !QAccessible::isActive()) return;
    auto* windowFace = dynamic_cast<WindowAccessible*>(QAccessible::queryAccessibleInterface(window_));
    QAccessibleInterface* face = windowFace ? windowFace->announcement() : nullptr;
    if (!face) return;
    // Hidden, then shown again: each showing is one announcement, the same words included.
    QAccessibleEvent name(face, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    QAccessibleEvent hide(face, QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&hide);
    QAccessibleEvent show(face, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&show);
}

}  // namespace chromabox
