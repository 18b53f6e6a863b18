# SPDX-License-Identifier: MIT
"""How Qt draws the program's window on Wayland: chosen on purpose for a test run, and read back
from the running process, so that a test says which way it drew, and fails when that was not the
way it asked for.

  egl      Qt draws the window through OpenGL on EGL (Mesa's driver). Skipped, with the reason,
           where no EGL driver is installed.
  shm      Qt draws into shared-memory buffers of its own and no EGL driver is loaded: what a
           machine without an EGL driver gets.
  default  Qt's own choice, as on a user's desktop. On Debian with Mesa that is both at once: EGL
           is set up for every window (its driver loaded, and unloaded at exit), while a window
           of plain widgets is drawn into Qt's shared-memory buffers.

CTest runs each module once per path (CHROMABOX_DRAWING); run by hand, the default applies.

Evidence comes from /proc/PID/maps: Mesa's driver (*_dri.so), and whose buffers are mapped. Qt's
own buffers are memfds named "wayland-shm"; Mesa's software rasteriser hands its frames to a
compositor without GPU buffers (every test compositor here) in memfds named "mesa-shared", and a
hardware driver maps buffers of a /dev/dri device."""

import functools
import glob
import os
import re
import subprocess
import sys

PATHS = ("default", "egl", "shm")
# Where glvnd looks for EGL drivers (vendor files) when nothing overrides it.
EGL_VENDOR_DIRS = ("/etc/glvnd/egl_vendor.d", "/usr/share/glvnd/egl_vendor.d")


def chosen():
    path = os.environ.get("CHROMABOX_DRAWING", "default")
    if path not in PATHS:
        raise ValueError(f"CHROMABOX_DRAWING={path!r}: not one of {', '.join(PATHS)}")
    return path


def unavailable(path):
    """Why the path cannot be taken on this machine, or None."""
    if path == "egl" and not any(glob.glob(os.path.join(d, "*.json")) for d in EGL_VENDOR_DIRS):
        return "no EGL driver is installed (no vendor file in " + " or ".join(EGL_VENDOR_DIRS) + ")"
    return None


@functools.lru_cache(maxsize=None)
def asan_runtime(binary):
    """The shared ASan runtime the program is linked with, or None (not sanitized, or linked
    statically)."""
    try:
        out = subprocess.run(["ldd", binary], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=20,
                             env={"PATH": "/usr/bin:/bin", "LC_ALL": "C"}).stdout.decode(errors="replace")
    except (OSError, subprocess.SubprocessError):
        return None
    m = re.search(r"libasan\.so\S* => (\S+)", out)
    return m.group(1) if m else None


def program_env(path, binary, folder):
    """What to add to the program's environment for the path. folder: a private folder of the
    run, where an empty folder is made for the shm path."""
    env = {}
    if path == "egl":
        # Qt's Wayland platform with its EGL integration, and widgets composed through OpenGL,
        # which is how Qt draws a window that holds OpenGL content.
        env.update(QT_WAYLAND_CLIENT_BUFFER_INTEGRATION="wayland-egl", QT_WIDGETS_RHI="1",
                   QT_WIDGETS_RHI_BACKEND="opengl")
    elif path == "shm":
        # glvnd, which every EGL program on Debian goes through, finds no driver in an empty
        # folder: EGL is there but cannot start, as on a machine without Mesa's EGL.
        empty = os.path.join(folder, "no EGL drivers")
        os.makedirs(empty, exist_ok=True)
        env["__EGL_VENDOR_LIBRARY_DIRS"] = empty
    # The sanitized program keeps Mesa's driver loaded until it ends; keep_dri_loaded.cpp says
    # why. The ASan runtime must come first of all libraries, so it is named before the helper.
    keeper = os.environ.get("CHROMABOX_KEEP_DRI_LOADED")
    if keeper:
        runtime = asan_runtime(binary)
        env["LD_PRELOAD"] = " ".join(([runtime] if runtime else []) + [keeper])
    return env


def mapped(pid):
    """The names of the files and memory objects mapped into the process."""
    with open(f"/proc/{pid}/maps") as f:
        return {parts[5] for parts in (line.split(None, 5) for line in f.read().splitlines()) if len(parts) == 6}


def drawing_of(pid):
    """(Mesa driver file names, whether Mesa's buffers are mapped, whether Qt's are)."""
    names = mapped(pid)
    drivers = sorted({os.path.basename(n) for n in names if n.endswith("_dri.so")})
    mesa_buffers = any(n.startswith(("/memfd:mesa-shared", "/dev/dri/")) for n in names)
    qt_buffers = any(n.startswith("/memfd:wayland-shm") for n in names)
    return drivers, mesa_buffers, qt_buffers


def describe(drivers, mesa_buffers, qt_buffers):
    if drivers and mesa_buffers:
        return f"EGL: Mesa's {', '.join(drivers)} drew the window"
    if drivers and qt_buffers:
        return f"shared memory, with EGL set up: Mesa's {', '.join(drivers)} loaded, the window in Qt's buffers"
    if qt_buffers:
        return "shared memory: the window in Qt's buffers, no EGL driver loaded"
    return "nothing recognisable drew the window"


def check(pid, path):
    """Reads how the running program draws; prints it; returns a fault, or None when it drew the
    way the path asks for (any way, for the default)."""
    drivers, mesa_buffers, qt_buffers = drawing_of(pid)
    seen = describe(drivers, mesa_buffers, qt_buffers)
    print(f"drawing path {path}: {seen}", file=sys.stderr, flush=True)
    if path == "egl" and not (drivers and mesa_buffers):
        return f"asked to draw through EGL, but: {seen}"
    if path == "shm" and (drivers or not qt_buffers):
        return f"asked to draw into shared memory without EGL, but: {seen}"
    if path == "default" and not (mesa_buffers or qt_buffers):
        return seen
    return None
