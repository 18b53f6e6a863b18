// SPDX-License-Identifier: MIT
// Preloaded into the sanitized program by the Wayland end-to-end tests (after the ASan runtime):
// Mesa's DRI drivers are opened to stay loaded until the process ends.
//
// Why: Qt's Wayland platform sets up EGL for every window, and at exit eglTerminate unloads the
// Mesa driver it loaded. Memory the driver keeps in its own globals for the life of the process
// is then referenced from nowhere, and LeakSanitizer, which runs after that, reports it as a
// direct leak in an unknown module; no suppression can name a library that is gone. On AMD Zen
// processors Mesa's CPU detection keeps one 128-byte affinity mask per L3 cache that way. With the
// driver still mapped those blocks stay reachable from its globals, and every other allocation,
// ours included, is checked exactly as before.
#include <dlfcn.h>

#include <cstring>

namespace {

bool isDriDriver(const char* file) {
    if (file == nullptr) return false;
    constexpr char suffix[] = "_dri.so";
    const std::size_t length = std::strlen(file);
    return length >= sizeof suffix - 1 && std::strcmp(file + length - (sizeof suffix - 1), suffix) == 0;
}

}  // namespace

// The ASan runtime's own dlopen comes first and forwards here, as it would to the C library's.
extern "C" void* dlopen(const char* file, int mode) {
    using Dlopen = void* (*)(const char*, int);
    static const auto next = reinterpret_cast<Dlopen>(dlsym(RTLD_NEXT, "dlopen"));
    return next(file, isDriDriver(file) ? mode | RTLD_NODELETE : mode);
}
