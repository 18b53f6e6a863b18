// SPDX-License-Identifier: MIT
#include "qt/wayland_clipboard.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <qpa/qplatformnativeinterface.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

namespace chromabox {

namespace {

// The types the text is offered as. Wayland programs ask for the first two; programs on Xwayland
// ask for the X11 names, which the X server passes on unchanged. STRING is Latin-1 by X11's rules,
// everything else UTF-8.
constexpr const char* Utf8Types[] = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT"};
constexpr const char* Latin1Type = "STRING";

// Versions this file was written against; newer globals are bound at these.
constexpr std::uint32_t SeatVersion = 5;
constexpr std::uint32_t DataDeviceManagerVersion = 3;

// Listener slots for events that carry nothing wanted here.
template <typename... Args>
void ignore(void*, Args...) {}

// True when serial a was sent after serial b; serials wrap around.
bool isNewer(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) > 0; }

// Hands the text to one pasting program through the pipe it sent, a piece at a time whenever the
// pipe takes more, so that a slow reader never holds up the window.
class PipeWriter {
public:
    PipeWriter(int fd, QByteArray bytes) : fd_(fd), bytes_(std::move(bytes)) {
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
        if (!writeSome()) return;
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Write);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { writeSome(); });
    }
    ~PipeWriter() { finish(); }
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;

    bool done() const { return fd_ < 0; }

private:
    // Writes what the pipe takes now; false once everything is written or the reader has gone.
    bool writeSome() {
        if (fd_ < 0) return false;
        // A reader that closes its end early must not end the program with SIGPIPE: the signal is
        // held back on this thread for the write and taken off again if the write raised it.
        sigset_t pipeSignal, previous;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
        ssize_t written;
        do {
            written = ::write(fd_, bytes_.constData() + offset_, static_cast<std::size_t>(bytes_.size() - offset_));
        } while (written < 0 && errno == EINTR);
        const int error = errno;
        if (written < 0 && error == EPIPE) {
            const timespec noWait{};
            while (::sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        if (written > 0) offset_ += written;
        if (written < 0 && (error == EAGAIN || error == EWOULDBLOCK)) return true;
        if (written < 0 || offset_ >= bytes_.size()) {
            finish();
            return false;
        }
        return true;
    }

    // Also reached from the notifier's own signal: it is only switched off here, before its
    // descriptor closes, and goes with the writer.
    void finish() {
        if (notifier_) notifier_->setEnabled(false);
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        bytes_ = {};
    }

    int fd_;
    QByteArray bytes_;
    qsizetype offset_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

struct WaylandClipboard::State {
    wl_display* display = nullptr;
    wl_seat* seat = nullptr;
    std::uint32_t seatVersion = 0;
    wl_data_device_manager* manager = nullptr;
    std::uint32_t managerVersion = 0;
    wl_keyboard* keyboard = nullptr;
    wl_pointer* pointer = nullptr;
    wl_data_device* device = nullptr;

    // Sources not yet cancelled, oldest first, each with its text. The newest holds the selection
    // unless the compositor turned it down; then the one before it still does.
    struct Source {
        wl_data_source* source;
        QByteArray utf8;
        QByteArray latin1;
    };
    std::vector<Source> sources;

    // The newest keyboard enter, key or button serial.
    std::uint32_t serial = 0;
    bool haveSerial = false;

    std::vector<std::unique_ptr<PipeWriter>> writers;

    void noteSerial(std::uint32_t s) {
        if (!haveSerial || isNewer(s, serial)) serial = s;
        haveSerial = true;
    }

    ~State() {
        writers.clear();
        for (const Source& s : sources) wl_data_source_destroy(s.source);
        // The data device is left to the connection, which ends with the program. Releasing it
        // would race the compositor: an offer sent to it in the meantime carries a new object id
        // that libwayland drops unread for a destroyed proxy, and the next id the compositor
        // hands out then ends the whole connection ("not a valid new object id"). Its handlers
        // touch nothing of this state.
        if (device) wl_proxy_set_user_data(reinterpret_cast<wl_proxy*>(device), nullptr);
        releaseKeyboard();
        releasePointer();
        if (manager) wl_data_device_manager_destroy(manager);
        if (seat) {
            if (seatVersion >= WL_SEAT_RELEASE_SINCE_VERSION) wl_seat_release(seat);
            else wl_seat_destroy(seat);
        }
        if (display) wl_display_flush(display);
    }

    void releaseKeyboard() {
        if (!keyboard) return;
        if (seatVersion >= WL_KEYBOARD_RELEASE_SINCE_VERSION) wl_keyboard_release(keyboard);
        else wl_keyboard_destroy(keyboard);
        keyboard = nullptr;
    }

    void releasePointer() {
        if (!pointer) return;
        if (seatVersion >= WL_POINTER_RELEASE_SINCE_VERSION) wl_pointer_release(pointer);
        else wl_pointer_destroy(pointer);
        pointer = nullptr;
    }
};

namespace {

using State = WaylandClipboard::State;

State& stateOf(void* data) { return *static_cast<State*>(data); }

void keyboardKeymap(void*, wl_keyboard*, std::uint32_t, int fd, std::uint32_t) { ::close(fd); }

void keyboardEnter(void* data, wl_keyboard*, std::uint32_t serial, wl_surface*, wl_array*) {
    stateOf(data).noteSerial(serial);
}

void keyboardKey(void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t, std::uint32_t, std::uint32_t) {
    stateOf(data).noteSerial(serial);
}

constexpr wl_keyboard_listener keyboardListener = {
    .keymap = keyboardKeymap,
    .enter = keyboardEnter,
    .leave = ignore,
    .key = keyboardKey,
    .modifiers = ignore,
    .repeat_info = ignore,
};

void pointerButton(void* data, wl_pointer*, std::uint32_t serial, std::uint32_t, std::uint32_t, std::uint32_t) {
    stateOf(data).noteSerial(serial);
}

constexpr wl_pointer_listener pointerListener = {
    .enter = ignore,
    .leave = ignore,
    .motion = ignore,
    .button = pointerButton,
    .axis = ignore,
    .frame = ignore,
    .axis_source = ignore,
    .axis_stop = ignore,
    .axis_discrete = ignore,
    .axis_value120 = ignore,
};

// The seat's devices come and go (a virtual keyboard, a docked laptop); follow them.
void seatCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
    State& state = stateOf(data);
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !state.keyboard) {
        state.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(state.keyboard, &keyboardListener, &state);
    } else if (!(capabilities & WL_SEAT_CAPABILITY_KEYBOARD)) {
        state.releaseKeyboard();
    }
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !state.pointer) {
        state.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(state.pointer, &pointerListener, &state);
    } else if (!(capabilities & WL_SEAT_CAPABILITY_POINTER)) {
        state.releasePointer();
    }
}

constexpr wl_seat_listener seatListener = {
    .capabilities = seatCapabilities,
    .name = ignore,
};

// Offers made to this device (other programs' selections, things dragged over the window) are
// never read: each is let go the moment it arrives. The device outlives the state (see ~State),
// so these handlers must not use their data pointer.
void deviceDataOffer(void*, wl_data_device*, wl_data_offer* offer) { wl_data_offer_destroy(offer); }

constexpr wl_data_device_listener deviceListener = {
    .data_offer = deviceDataOffer,
    .enter = ignore,
    .leave = ignore,
    .motion = ignore,
    .drop = ignore,
    .selection = ignore,
};

void sourceSend(void* data, wl_data_source* source, const char* mimeType, int fd) {
    State& state = stateOf(data);
    const auto found = std::find_if(state.sources.begin(), state.sources.end(),
                                    [source](const State::Source& s) { return s.source == source; });
    if (found == state.sources.end()) {
        ::close(fd);
        return;
    }
    std::erase_if(state.writers, [](const auto& writer) { return writer->done(); });
    state.writers.push_back(
        std::make_unique<PipeWriter>(fd, std::strcmp(mimeType, Latin1Type) == 0 ? found->latin1 : found->utf8));
}

// Another selection replaced this one, or the compositor turned it down: it is finished.
void sourceCancelled(void* data, wl_data_source* source) {
    std::erase_if(stateOf(data).sources, [source](const State::Source& s) { return s.source == source; });
    wl_data_source_destroy(source);
}

constexpr wl_data_source_listener sourceListener = {
    .target = ignore,
    .send = sourceSend,
    .cancelled = sourceCancelled,
    .dnd_drop_performed = ignore,
    .dnd_finished = ignore,
    .action = ignore,
};

struct Globals {
    std::uint32_t seatName = 0;
    std::uint32_t seatVersion = 0;
    std::uint32_t managerName = 0;
    std::uint32_t managerVersion = 0;
    bool decorationManager = false;
};

// Qt binds the first seat the registry announces as its own; so does this.
void registryGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version) {
    auto& globals = *static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals.seatName == 0) {
        globals.seatName = name;
        globals.seatVersion = std::min(version, SeatVersion);
    } else if (std::strcmp(interface, wl_data_device_manager_interface.name) == 0 && globals.managerName == 0) {
        globals.managerName = name;
        globals.managerVersion = std::min(version, DataDeviceManagerVersion);
    } else if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) {
        globals.decorationManager = true;
    }
}

constexpr wl_registry_listener registryListener = {
    .global = registryGlobal,
    .global_remove = ignore,
};

// Reads the registry on a queue of its own, so that nothing of Qt's is dispatched meanwhile.
Globals readGlobals(wl_display* display, wl_event_queue* queue, wl_registry*& registry) {
    Globals globals;
    auto* displayOnQueue = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(displayOnQueue), queue);
    registry = wl_display_get_registry(displayOnQueue);
    wl_proxy_wrapper_destroy(displayOnQueue);
    wl_registry_add_listener(registry, &registryListener, &globals);
    if (wl_display_roundtrip_queue(display, queue) < 0) return {};
    return globals;
}

// Qt's connection to the compositor; null unless the application runs on Qt's Wayland platform,
// whichever of its names ("wayland", "wayland-egl", ...) started it.
wl_display* qtDisplay() {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
}

}  // namespace

bool runsOnWayland() { return qtDisplay() != nullptr; }

namespace {

void syncDone(void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }

constexpr wl_callback_listener syncListener = {
    .done = syncDone,
};

}  // namespace

void finishWaylandReads() {
    wl_display* display = qtDisplay();
    if (!display || wl_display_get_error(display) != 0) return;
    // The answer comes on a queue of its own, so that none of Qt's events is handled here. This
    // thread does not read the connection itself either: Qt's threads do, and a read of our own
    // would wait for as long as theirs do, with no limit.
    wl_event_queue* queue = wl_display_create_queue(display);
    if (!queue) return;
    auto* displayOnQueue = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (!displayOnQueue) {
        wl_event_queue_destroy(queue);
        return;
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(displayOnQueue), queue);
    wl_callback* sync = wl_display_sync(displayOnQueue);
    wl_proxy_wrapper_destroy(displayOnQueue);
    bool answered = false;
    if (sync) wl_callback_add_listener(sync, &syncListener, &answered);
    // A compositor that has stopped answering must not hold the program up for ever either.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (sync && !answered && std::chrono::steady_clock::now() < giveUp) {
        // Flushed on each round: a full socket may have taken only part of the request at first.
        if (wl_display_flush(display) < 0 && errno != EAGAIN) break;
        if (wl_display_dispatch_queue_pending(display, queue) < 0) break;
        if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // An answer that comes after the callback has gone is dropped by libwayland.
    if (sync) wl_callback_destroy(sync);
    wl_event_queue_destroy(queue);
}

WaylandDesktop readWaylandDesktop() {
    wl_display* display = qtDisplay();
    if (!display) return {};

    wl_event_queue* queue = wl_display_create_queue(display);
    if (!queue) return {};
    wl_registry* registry = nullptr;
    const Globals globals = readGlobals(display, queue, registry);
    auto state = std::make_unique<State>();
    state->display = display;
    if (globals.seatName != 0 && globals.managerName != 0) {
        // Bound through a wrapper on Qt's own queue, so that their events are dispatched with
        // Qt's on the main thread and none can land on the private queue before it goes.
        auto* registryOnMain = static_cast<wl_registry*>(wl_proxy_create_wrapper(registry));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(registryOnMain), nullptr);
        state->seatVersion = globals.seatVersion;
        state->seat = static_cast<wl_seat*>(
            wl_registry_bind(registryOnMain, globals.seatName, &wl_seat_interface, globals.seatVersion));
        state->managerVersion = globals.managerVersion;
        state->manager = static_cast<wl_data_device_manager*>(wl_registry_bind(
            registryOnMain, globals.managerName, &wl_data_device_manager_interface, globals.managerVersion));
        wl_proxy_wrapper_destroy(registryOnMain);
        wl_seat_add_listener(state->seat, &seatListener, state.get());
        state->device = wl_data_device_manager_get_data_device(state->manager, state->seat);
        wl_data_device_add_listener(state->device, &deviceListener, state.get());
    }
    if (registry) wl_registry_destroy(registry);
    wl_event_queue_destroy(queue);
    WaylandDesktop desktop;
    desktop.leavesTitleBarsToPrograms = !globals.decorationManager;
    if (state->device) {
        wl_display_flush(display);
        desktop.clipboard.reset(new WaylandClipboard(std::move(state)));
    }
    return desktop;
}

WaylandClipboard::WaylandClipboard(std::unique_ptr<State> state) : state_(std::move(state)) {}

WaylandClipboard::~WaylandClipboard() = default;

void WaylandClipboard::setText(const QString& text) {
    State& state = *state_;
    // Qt's own newest input serial too: its events may have been read before ours.
    if (QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface()) {
        const auto qtSerial =
            static_cast<std::uint32_t>(reinterpret_cast<quintptr>(native->nativeResourceForIntegration("serial")));
        if (qtSerial != 0) state.noteSerial(qtSerial);
    }
    wl_data_source* source = wl_data_device_manager_create_data_source(state.manager);
    if (!source) return;
    wl_data_source_add_listener(source, &sourceListener, &state);
    for (const char* type : Utf8Types) wl_data_source_offer(source, type);
    wl_data_source_offer(source, Latin1Type);
    wl_data_device_set_selection(state.device, source, state.serial);
    // Older sources go when the compositor cancels them, not now: should it turn this request
    // down, the clipboard keeps the previous text instead of going empty. A compositor that
    // never cancels a refused source cannot make them pile up.
    constexpr std::size_t MostSources = 4;
    if (state.sources.size() >= MostSources) {
        wl_data_source_destroy(state.sources.front().source);
        state.sources.erase(state.sources.begin());
    }
    state.sources.push_back({source, text.toUtf8(), text.toLatin1()});
    wl_display_flush(state.display);
}

}  // namespace chromabox
