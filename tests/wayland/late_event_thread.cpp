// SPDX-License-Identifier: MIT
// Preloaded into the program by one Wayland end-to-end test: Qt's Wayland event thread wakes late
// whenever the main thread goes on without waiting for events.
//
// Qt reads the Wayland connection in a thread of its own, which waits on a condition until the main
// thread has prepared a read of the connection for it and woken it. A busy machine may leave the
// woken thread unscheduled for a while; if the main thread handles no more events meanwhile and the
// application goes, Qt stops the thread without finishing or cancelling that read, and the
// connection's other reader then waits for it for ever. That happens once in a while on its own;
// this helper makes it happen every time.
//
// A woken event thread is held back, with its lock given up, until the main thread next waits for
// events, which is what it does at once while the program runs: the window goes on working almost
// as fast as without the helper. After the main thread's last event, when it tears everything down
// instead, the thread is held back for the longest while below.
//
// Only waits that Qt's own wait condition makes are held back (not libwayland's, which the same
// threads make too), and only in Qt's Wayland event threads.
#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

// Well below the second the program gives the compositor's last answer on its way out, and well
// above the few milliseconds its teardown takes, sanitizers included.
constexpr long LongestHoldMilliseconds = 500;

// How often the main thread began to wait for events (a poll that may block), and whether it
// waits now.
std::atomic<unsigned> mainThreadWaits{0};
std::atomic<bool> mainThreadWaiting{false};

bool onMainThread() { return syscall(SYS_gettid) == getpid(); }

// Qt names both of its Wayland event threads "WaylandEventThread", which Linux cuts to 15 characters.
bool inWaylandEventThread() {
    char name[16] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return false;
    return std::strcmp(name, "WaylandEventThr") == 0;
}

bool calledFromQtCore(void* returnAddress) {
    Dl_info info{};
    return dladdr(returnAddress, &info) != 0 && info.dli_fname != nullptr &&
           std::strstr(info.dli_fname, "libQt6Core") != nullptr;
}

long millisecondsSince(const timespec& start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

void holdBack() {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const unsigned waitsBefore = mainThreadWaits.load();
    while (!mainThreadWaiting.load() && mainThreadWaits.load() == waitsBefore &&
           millisecondsSince(start) < LongestHoldMilliseconds) {
        const timespec moment{0, 1000 * 1000};
        nanosleep(&moment, nullptr);
    }
}

template <typename Call>
int asMainThreadWait(bool mayBlock, Call call) {
    if (!mayBlock || !onMainThread()) return call();
    ++mainThreadWaits;
    mainThreadWaiting = true;
    const int result = call();
    const int error = errno;
    mainThreadWaiting = false;
    errno = error;
    return result;
}

}  // namespace

// Qt's event loop waits for events in poll (through GLib) or in ppoll (its own loop).
extern "C" int poll(pollfd* fds, nfds_t count, int timeout) {
    using Poll = int (*)(pollfd*, nfds_t, int);
    static const auto next = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
    return asMainThreadWait(timeout != 0, [&] { return next(fds, count, timeout); });
}

extern "C" int ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
    using Ppoll = int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*);
    static const auto next = reinterpret_cast<Ppoll>(dlsym(RTLD_NEXT, "ppoll"));
    const bool mayBlock = timeout == nullptr || timeout->tv_sec != 0 || timeout->tv_nsec != 0;
    return asMainThreadWait(mayBlock, [&] { return next(fds, count, timeout, mask); });
}

extern "C" int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex) {
    using Wait = int (*)(pthread_cond_t*, pthread_mutex_t*);
    // The C library's current version, which is what programs built today call.
    static const auto next = reinterpret_cast<Wait>(dlvsym(RTLD_NEXT, "pthread_cond_wait", "GLIBC_2.3.2"));
    const int result = next(condition, mutex);
    if (result == 0 && inWaylandEventThread() && calledFromQtCore(__builtin_return_address(0))) {
        pthread_mutex_unlock(mutex);
        holdBack();
        pthread_mutex_lock(mutex);
    }
    return result;
}
