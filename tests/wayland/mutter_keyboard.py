# SPDX-License-Identifier: MIT
"""A keyboard for tests on GNOME's mutter, through its RemoteDesktop D-Bus interface.

Run with the system's Python (it needs the gi module) on the compositor's session bus. The
session lives only as long as the connection that made it, so this stays running: it reads one
command a line from stdin, "KEYSYM,KEYSYM,..." (hexadecimal X keysyms pressed in order and released
in reverse), answers "ok" when mutter has taken the keys, and ends at end of input."""

import sys

from gi.repository import Gio, GLib

BUS_NAME = "org.gnome.Mutter.RemoteDesktop"


def call(bus, path, interface, method, args=None):
    return bus.call_sync(BUS_NAME, path, interface, method, args, None, Gio.DBusCallFlags.NONE, 10000, None)


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    session = call(bus, "/org/gnome/Mutter/RemoteDesktop", BUS_NAME, "CreateSession").unpack()[0]
    interface = BUS_NAME + ".Session"
    call(bus, session, interface, "Start")

    def keysym(value, pressed):
        call(bus, session, interface, "NotifyKeyboardKeysym", GLib.Variant("(ub)", (value, pressed)))

    # The virtual keyboard appears with the first key; give it a moment before the real ones.
    keysym(0xFFE1, True)  # Shift_L
    keysym(0xFFE1, False)
    print("ready", flush=True)
    for line in sys.stdin:
        keys = [int(k, 16) for k in line.strip().split(",") if k]
        for k in keys:
            keysym(k, True)
        for k in reversed(keys):
            keysym(k, False)
        print("ok", flush=True)
    call(bus, session, interface, "Stop")


if __name__ == "__main__":
    main()
