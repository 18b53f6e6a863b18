# SPDX-License-Identifier: MIT
"""Writes a picture of KWin's active window, decorations included, to stdout as a binary PPM,
through KWin's ScreenShot2 D-Bus interface.

Run with the system's Python (it needs the gi module) on the compositor's session bus. KWin
answers only a program whose desktop entry lists org.kde.KWin.ScreenShot2 among its
X-KDE-DBUS-Restricted-Interfaces."""

import os
import sys

from gi.repository import Gio, GLib

# QImage formats KWin sends: 32 bits a pixel, stored as blue, green, red, alpha (or unused).
BGRX_FORMATS = {4, 5, 6}  # Format_RGB32, Format_ARGB32, Format_ARGB32_Premultiplied


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    read_end, write_end = os.pipe()
    fds = Gio.UnixFDList.new()
    index = fds.append(write_end)
    os.close(write_end)
    options = {"include-decoration": GLib.Variant("b", True), "include-cursor": GLib.Variant("b", False),
               "native-resolution": GLib.Variant("b", True)}
    result, _ = bus.call_with_unix_fd_list_sync(
        "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureActiveWindow",
        GLib.Variant("(a{sv}h)", (options, index)), GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE, 10000,
        fds, None)
    fds = None
    info = result.unpack()[0]
    width, height, stride, image_format = info["width"], info["height"], info["stride"], info["format"]
    if image_format not in BGRX_FORMATS:
        sys.exit(f"unexpected image format {image_format}")
    data = b""
    with os.fdopen(read_end, "rb") as pipe:
        while len(data) < stride * height:
            chunk = pipe.read(stride * height - len(data))
            if not chunk:
                break
            data += chunk
    rows = []
    for y in range(height):
        row = data[y * stride:y * stride + width * 4]
        rows.append(bytes(b for i in range(0, len(row), 4) for b in (row[i + 2], row[i + 1], row[i])))
    sys.stdout.buffer.write(f"P6\n{width} {height}\n255\n".encode() + b"".join(rows))


if __name__ == "__main__":
    main()
