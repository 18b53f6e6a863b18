// SPDX-License-Identifier: MIT
// Assistive technology hears the window open however late Qt's bridge to it becomes ready. Qt's
// bridge is stood in for here by the platform's accessibility, turned on and off as the bridge turns
// itself on when it has joined the accessibility bus, and by an update handler, which takes every
// event Qt would send on the bus.
#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

#include <vector>

#include "tests/qt/window_test_support.h"
#include "qt/app.h"
#include "qt/palette_view.h"

namespace chromabox {
namespace {

// Every accessibility event sent while it lives.
class SentEvents {
public:
    SentEvents() {
        current = this;
        previous_ = QAccessible::installUpdateHandler(&SentEvents::take);
    }
    ~SentEvents() {
        QAccessible::installUpdateHandler(previous_);
        current = nullptr;
    }
    SentEvents(const SentEvents&) = delete;
    SentEvents& operator=(const SentEvents&) = delete;

    void clear() { sent_.clear(); }
    // Events telling that `object` became the active window.
    int activations(const QObject* object) const { return count(object, QAccessible::StateChanged, true); }
    int focuses(const QObject* object) const { return count(object, QAccessible::Focus, false); }
    int all() const { return static_cast<int>(sent_.size()); }

private:
    struct Sent {
        const QObject* object;
        QAccessible::Event type;
        bool activation;
    };

    static void take(QAccessibleEvent* event) {
        if (!current) return;
        const bool activation = event->type() == QAccessible::StateChanged &&
                                static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().active;
        current->sent_.push_back({event->object(), event->type(), activation});
    }
    int count(const QObject* object, QAccessible::Event type, bool activation) const {
        int n = 0;
        for (const Sent& s : sent_) n += s.object == object && s.type == type && s.activation == activation;
        return n;
    }

    static inline SentEvents* current = nullptr;
    QAccessible::UpdateHandler previous_ = nullptr;
    std::vector<Sent> sent_;
};

// As the bridge does once the accessibility bus has answered, or when it goes away.
void bridgeActive(bool active) {
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    QPlatformAccessibility* accessibility = integration ? integration->accessibility() : nullptr;
    ASSERT_NE(accessibility, nullptr);
    accessibility->setActive(active);
}

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

class AccessibleStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        QApplication::setActiveWindow(nullptr);
        state.mainWindow.build(std::nullopt);
        state.paletteList = {{u"Autumn", u"FFAA33,112233"}};
        showPalette(state.mainWindow, state.paletteList, 1, palette::DisplayFormat::FormatRgb);
        settle();
    }
    void TearDown() override { QApplication::setActiveWindow(nullptr); }

    QWidget* window() { return state.mainWindow.window(); }
    QWidget* box1() { return state.mainWindow.control(Control::CodeBox1); }

    ProgramState state;
};

TEST_F(AccessibleStartTest, TheWindowAndItsFocusAreToldOnceWhenTheBridgeComesLate) {
    enum class Step { Activate, TabToBox1, BridgeReady, BridgeGone, Deactivate, EventLoop };
    const struct {
        const char* name;
        std::vector<Step> before;  // what happens before the events are counted
        std::vector<Step> counted;
        int windowActivations;
        int windowFocuses;
        int box1Focuses;
    } rows[] = {
        // The desktop activates the window before the bridge has joined the bus: the activation and
        // the window's own focus are told once the bridge is ready, once.
        {"ReadyAfterActivation", {Step::Activate}, {Step::BridgeReady, Step::EventLoop, Step::EventLoop}, 1, 1, 0},
        // Told once, however often the bridge says it is ready.
        {"ReadyTwice", {Step::Activate}, {Step::BridgeReady, Step::BridgeReady, Step::EventLoop}, 1, 1, 0},
        // A Tab pressed meanwhile: the box it reached is told as the focus.
        {"ReadyAfterATab", {Step::Activate, Step::TabToBox1}, {Step::BridgeReady, Step::EventLoop}, 1, 0, 1},
        // Ready in time: Qt tells of the activation itself, nothing is added (the one focus event is
        // Qt's own, as the window takes the focus).
        {"ReadyBeforeActivation", {Step::BridgeReady, Step::EventLoop}, {Step::Activate, Step::EventLoop}, 0, 1, 0},
        // The window was left before the loop ran: there is nothing to tell of.
        {"LeftMeanwhile", {Step::Activate}, {Step::BridgeReady, Step::Deactivate, Step::EventLoop}, 0, 0, 0},
        // Never active, or the bridge going away: nothing.
        {"ReadyWhileInactive", {}, {Step::BridgeReady, Step::EventLoop}, 0, 0, 0},
        {"BridgeGone", {Step::Activate}, {Step::BridgeGone, Step::EventLoop}, 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QApplication::setActiveWindow(nullptr);
        window()->setFocus(Qt::OtherFocusReason);  // as the window starts: no control has the focus
        settle();
        SentEvents events;
        auto run = [this](Step step) {
            switch (step) {
                case Step::Activate: ASSERT_TRUE(testing::activate(window())); break;
                case Step::TabToBox1: box1()->setFocus(Qt::TabFocusReason); break;
                case Step::BridgeReady: bridgeActive(true); break;
                case Step::BridgeGone: bridgeActive(false); break;
                case Step::Deactivate: QApplication::setActiveWindow(nullptr); break;
                case Step::EventLoop: settle(); break;
            }
        };
        for (Step step : row.before) run(step);
        events.clear();
        for (Step step : row.counted) run(step);
        EXPECT_EQ(events.activations(window()), row.windowActivations);
        EXPECT_EQ(events.focuses(window()), row.windowFocuses);
        EXPECT_EQ(events.focuses(box1()), row.box1Focuses);
        bridgeActive(false);
    }
}

}  // namespace
}  // namespace chromabox
