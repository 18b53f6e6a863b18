#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Starts Chromabox under a headless Weston compositor on Qt's Wayland platform, checks that its
window comes up with its title and desktop-file name and draws a buffer, then ends it with SIGTERM
as a session would and checks that it exits with code 0.

Weston draws no title bars, so Chromabox draws its own: a screenshot (weston-screenshooter, which
needs Weston's debug protocols and a renderer that draws) shows it above the uncovered 650 x 450
client area, with a minimise and a close button and nothing to maximise."""
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "wayland"))

import drawing  # noqa: E402
from harness import CLIENT_H, CLIENT_W, HEADER_BLUE, WINDOW_TAN, Image, close_to  # noqa: E402

SKIP = 77
TITLE_BAR = 32


def screenshot(env, folder):
    """The whole screen, or None when Weston took none."""
    for old in glob.glob(os.path.join(folder, "wayland-screenshot-*.png")):
        os.remove(old)
    try:
        subprocess.run(["weston-screenshooter"], env=env, cwd=folder, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10, check=True)
        png = glob.glob(os.path.join(folder, "wayland-screenshot-*.png"))[0]
        ppm = subprocess.run(["convert", png, "ppm:-"], stdout=subprocess.PIPE, check=True, timeout=10).stdout
    except (subprocess.SubprocessError, IndexError):
        return None
    return Image.from_ppm(ppm)


def content_origin(shot):
    """The top left corner of the client area: its first pixel of the header band's blue."""
    for y in range(shot.height):
        for x in range(shot.width):
            if close_to(shot.pixel(x, y), HEADER_BLUE):
                return x, y
    return None


def title_bar_faults(shot):
    """What is wrong with the window's title bar and client area in the screenshot; empty if nothing."""
    origin = content_origin(shot)
    if origin is None:
        return ["no window on the screen"]
    x0, y0 = origin
    faults = []
    if y0 < TITLE_BAR or x0 + CLIENT_W > shot.width or y0 + CLIENT_H > shot.height:
        return [f"the client area at {origin} does not fit below a title bar"]
    # The client area whole: the band from corner to corner, tan at the bottom corners.
    for what, (x, y), colour in (("band, top right", (CLIENT_W - 1, 0), HEADER_BLUE),
                                 ("tan, bottom left", (0, CLIENT_H - 1), WINDOW_TAN),
                                 ("tan, bottom right", (CLIENT_W - 1, CLIENT_H - 1), WINDOW_TAN)):
        if not close_to(shot.pixel(x0 + x, y0 + y), colour):
            faults.append(f"{what} of the client area is {shot.pixel(x0 + x, y0 + y)}")
    # A light bar right above it, as wide as the window.
    for x in (0, CLIENT_W // 4, CLIENT_W - 1):
        if min(shot.pixel(x0 + x, y0 - TITLE_BAR + 2)) < 0xE0:
            faults.append(f"no light title bar above the client area at x = {x}")
    # Its buttons, right of the centred title: one cluster of glyph columns each.
    clusters, inside = 0, False
    for x in range(CLIENT_W - 200, CLIENT_W):
        dark = any(max(shot.pixel(x0 + x, y)) < 0xC0 for y in range(y0 - TITLE_BAR + 4, y0 - 4))
        clusters += dark and not inside
        inside = dark
    if clusters != 2:
        faults.append(f"{clusters} title bar buttons instead of minimise and close")
    return faults


def wait_for(predicate, timeout, step=0.05):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if predicate():
            return True
        time.sleep(step)
    return predicate()


def main():
    binary, source = os.environ["CHROMABOX_BINARY"], os.environ["CHROMABOX_SOURCE_DIR"]
    if shutil.which("weston") is None:
        print("weston is not installed")
        return SKIP
    path = drawing.chosen()
    reason = drawing.unavailable(path)
    if reason:
        print(reason)
        return SKIP
    with tempfile.TemporaryDirectory(prefix="chromabox wayland ") as tmp:
        runtime = os.path.join(tmp, "runtime")
        os.mkdir(runtime, 0o700)
        work = os.path.join(tmp, "work dir")
        os.mkdir(work)
        for name in ("Chromabox.ini", "Palette Logo.png"):
            shutil.copy(os.path.join(source, "examples", name), work)
        socket = "chromabox-test-%d" % os.getpid()
        env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "WAYLAND_")) and k != "DISPLAY"}
        env.update(XDG_RUNTIME_DIR=runtime, HOME=tmp)
        weston = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--use-pixman", "--debug", "--socket=" + socket,
             "--idle-time=0", "--width=1024", "--height=768"],
            env=env, stdout=subprocess.DEVNULL, stderr=open(os.path.join(tmp, "weston.log"), "w"))
        app = None
        try:
            if not wait_for(lambda: os.path.exists(os.path.join(runtime, socket)), 20):
                print(open(os.path.join(tmp, "weston.log")).read())
                print("FAIL: weston did not come up")
                return 1
            log_path = os.path.join(tmp, "client.log")
            app_env = dict(env, QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=socket, WAYLAND_DEBUG="client",
                           **drawing.program_env(path, binary, tmp))
            with open(log_path, "w") as log:
                app = subprocess.Popen([binary], cwd=work, env=app_env, stdout=log, stderr=log,
                                       stdin=subprocess.DEVNULL)

            def log_text():
                with open(log_path, errors="replace") as f:
                    return f.read()

            def came_up():
                text = log_text()
                return ('set_title("Chromabox 1.0")' in text and
                        'set_app_id("org.chromabox.Chromabox")' in text and
                        ".attach(wl_buffer@" in text and "commit()" in text.split(".attach(wl_buffer@", 1)[-1])

            if not wait_for(came_up, 30) or app.poll() is not None:
                print(log_text()[-4000:])
                print("FAIL: the window did not come up on Wayland")
                return 1
            shot_env = dict(env, WAYLAND_DISPLAY=socket)
            faults = ["no screenshot"]

            def looks_right():
                nonlocal faults
                shot = screenshot(shot_env, tmp)
                faults = ["no screenshot"] if shot is None else title_bar_faults(shot)
                return not faults

            if not wait_for(looks_right, 20, step=0.5):
                print("FAIL: " + "; ".join(faults))
                return 1
            fault = drawing.check(app.pid, path)
            if fault:
                print("FAIL: " + fault)
                return 1
            app.send_signal(signal.SIGTERM)
            try:
                code = app.wait(timeout=20)
            except subprocess.TimeoutExpired:
                print("FAIL: Chromabox did not end after SIGTERM")
                return 1
            if code != 0:
                print(log_text()[-4000:])
                print("FAIL: exit code %d" % code)
                return 1
            print(f"ok: came up on Wayland ({path} drawing path) with its own title bar and ended with exit code 0")
            return 0
        finally:
            for process in (app, weston):
                if process is not None and process.poll() is None:
                    process.kill()
                    process.wait()


if __name__ == "__main__":
    sys.exit(main())
