// SPDX-License-Identifier: MIT
#include "qt/title_bar.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace chromabox {

namespace {

// The light title bar of GNOME's own programs, where these title bars are seen; the title and
// glyphs fade while another window is active.
struct BarColours {
    QColor face;
    QColor text;
};
constexpr BarColours activeBar{QColor(0xEB, 0xEB, 0xEB), QColor(0x2E, 0x34, 0x36)};
constexpr BarColours inactiveBar{QColor(0xFA, 0xFA, 0xFA), QColor(0x92, 0x95, 0x95)};
constexpr QColor edgeColour(0xD5, 0xD0, 0xCC);
constexpr QColor hoverColour(0xD8, 0xD8, 0xD8);
constexpr QColor pressedColour(0xC4, 0xC4, 0xC4);

constexpr int buttonSize = 24;
constexpr int buttonGap = 6;

const BarColours& coloursOf(const QWidget* widget) {
    return widget->isActiveWindow() ? activeBar : inactiveBar;
}

enum class TitleAction { Minimise, Close };

// A round button with a drawn glyph, as GNOME's title bar buttons are.
class TitleButton : public QAbstractButton {
public:
    TitleButton(TitleAction action, QWidget* bar) : QAbstractButton(bar), action_(action) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
        setAccessibleName(action == TitleAction::Minimise ? QStringLiteral("Minimise") : QStringLiteral("Close"));
        setFixedSize(buttonSize, buttonSize);
        connect(this, &QAbstractButton::clicked, this, [this] {
            QWidget* top = window();
            if (action_ == TitleAction::Minimise) {
                top->showMinimized();
            } else {
                top->close();  // a close request, as the desktop's close button makes
            }
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown() || underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(isDown() ? pressedColour : hoverColour);
            p.drawEllipse(rect());
        }
        p.setPen(QPen(coloursOf(this).text, 1.5));
        const QPointF c = QRectF(rect()).center();
        constexpr qreal arm = 4.0;
        if (action_ == TitleAction::Minimise) {
            p.drawLine(QPointF(c.x() - arm, c.y() + arm / 2), QPointF(c.x() + arm, c.y() + arm / 2));
        } else {
            p.drawLine(QPointF(c.x() - arm, c.y() - arm), QPointF(c.x() + arm, c.y() + arm));
            p.drawLine(QPointF(c.x() - arm, c.y() + arm), QPointF(c.x() + arm, c.y() - arm));
        }
    }

private:
    TitleAction action_;
};

}  // namespace

TitleBar::TitleBar(QWidget* window) : QWidget(window) {
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, window->width(), barHeight);
    QFont font = window->font();  // the controls' face, already looked up for the window
    font.setPixelSize(13);
    font.setWeight(QFont::Bold);
    setFont(font);
    // Close at the far right, minimise to its left; nothing to maximise.
    const int top = (barHeight - buttonSize) / 2;
    int right = width() - buttonGap;
    for (const TitleAction action : {TitleAction::Close, TitleAction::Minimise}) {
        auto* button = new TitleButton(action, this);
        right -= buttonSize;
        button->move(right, top);
        right -= buttonGap;
    }
}

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const BarColours& colours = coloursOf(this);
    p.fillRect(rect(), colours.face);
    p.fillRect(QRect(0, height() - 1, width(), 1), edgeColour);
    p.setPen(colours.text);
    p.drawText(rect(), Qt::AlignCenter, window()->windowTitle());
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && window()->windowHandle()) {
        window()->windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TitleBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowTitleChange) update();
    QWidget::changeEvent(event);
}

}  // namespace chromabox
