# SPDX-License-Identifier: MIT
"""A minimal Wayland client speaking the wire protocol itself (Python standard library only), with
a virtual keyboard and a virtual pointer on the compositor's seat: the input a test gives the
program, as a person with a real keyboard and mouse would. Both devices live as long as the
connection, so the seat keeps its keyboard and pointer for the whole test, as on a desktop.

Only what the tests need: the registry, wl_seat, zwp_virtual_keyboard_v1 and
zwlr_virtual_pointer_v1 (wlroots compositors: sway), and KWin's org_kde_kwin_fake_input."""

import array
import os
import socket
import struct
import tempfile
import time

# Linux input event codes.
KEYS = {
    "Escape": 1, "Tab": 15, "Return": 28, "ctrl": 29, "shift": 42, "alt": 56, "space": 57, "F4": 62,
    "BackSpace": 14, "Delete": 111, "Home": 102, "End": 107, "a": 30, "x": 45, "y": 21, "z": 44, "v": 47,
}
# Modifier masks of the keymap below (xkb's standard order: Shift, Lock, Control, Mod1 = Alt).
MODIFIERS = {"shift": 1, "ctrl": 4, "alt": 8}
BUTTON_LEFT, BUTTON_RIGHT = 0x110, 0x111

# Resolved by the compositor from the system's xkb data, like any keyboard's keymap.
KEYMAP = """xkb_keymap {
  xkb_keycodes { include "evdev+aliases(qwerty)" };
  xkb_types { include "complete" };
  xkb_compat { include "complete" };
  xkb_symbols { include "pc+us+inet(evdev)" };
};
"""


def _string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


class Connection:
    """One client connection; requests are written at once, events read on roundtrips."""

    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.next_id = 2  # 1 is wl_display
        self.globals = {}  # interface -> (name, version)
        self.handlers = {}  # object id -> function(opcode, payload)
        self.buffer = b""
        self.registry = self.new_id()
        self.handlers[self.registry] = self._registry_event
        self.send(1, 1, struct.pack("<I", self.registry))  # wl_display.get_registry
        self.roundtrip()

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, obj, opcode, payload=b"", fds=()):
        message = struct.pack("<II", obj, ((8 + len(payload)) << 16) | opcode) + payload
        if fds:
            self.sock.sendmsg([message], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", fds))])
        else:
            self.sock.sendall(message)

    def _registry_event(self, opcode, payload):
        if opcode == 0:  # global(name, interface, version)
            name, length = struct.unpack_from("<II", payload)
            interface = payload[8:8 + length - 1].decode()
            version = struct.unpack_from("<I", payload, 8 + length + (-length % 4))[0]
            self.globals.setdefault(interface, (name, version))

    def bind(self, interface, version):
        name, offered = self.globals[interface]
        obj = self.new_id()
        self.send(self.registry, 0, struct.pack("<I", name) + _string(interface) +
                  struct.pack("<II", min(version, offered), obj))
        return obj

    def roundtrip(self, timeout=10):
        callback = self.new_id()
        done = []
        self.handlers[callback] = lambda opcode, payload: done.append(True)
        self.send(1, 0, struct.pack("<I", callback))  # wl_display.sync
        deadline = time.monotonic() + timeout
        self.sock.settimeout(timeout)
        while not done:
            if time.monotonic() > deadline:
                raise TimeoutError("the compositor did not answer")
            data, ancillary, _, _ = self.sock.recvmsg(65536, socket.CMSG_SPACE(16 * 4))
            for level, kind, fd_data in ancillary:  # fds of events we ignore (keymaps)
                if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
                    for fd in array.array("i", fd_data[:len(fd_data) - len(fd_data) % 4]):
                        os.close(fd)
            if not data:
                raise ConnectionError("the compositor closed the connection")
            self.buffer += data
            while len(self.buffer) >= 8:
                obj, size_opcode = struct.unpack_from("<II", self.buffer)
                size = size_opcode >> 16
                if len(self.buffer) < size:
                    break
                payload, self.buffer = self.buffer[8:size], self.buffer[size:]
                if obj == 1 and (size_opcode & 0xFFFF) == 0:  # wl_display.error
                    raise ConnectionError(f"protocol error: {payload!r}")
                handler = self.handlers.get(obj)
                if handler:
                    handler(size_opcode & 0xFFFF, payload)
        del self.handlers[callback]

    def close(self):
        self.sock.close()


class VirtualInput:
    """A keyboard and a pointer on the first seat of a wlroots compositor."""

    def __init__(self, socket_path, width, height):
        self.conn = Connection(socket_path)
        self.width, self.height = width, height
        self.time = 1
        self.modifiers = 0
        needed = ("wl_seat", "zwp_virtual_keyboard_manager_v1", "zwlr_virtual_pointer_manager_v1")
        missing = [i for i in needed if i not in self.conn.globals]
        if missing:
            self.conn.close()
            raise RuntimeError(f"the compositor does not offer {', '.join(missing)}")
        seat = self.conn.bind("wl_seat", 1)
        keyboards = self.conn.bind("zwp_virtual_keyboard_manager_v1", 1)
        pointers = self.conn.bind("zwlr_virtual_pointer_manager_v1", 1)
        self.keyboard = self.conn.new_id()
        self.conn.send(keyboards, 0, struct.pack("<II", seat, self.keyboard))
        self.pointer = self.conn.new_id()
        self.conn.send(pointers, 0, struct.pack("<II", seat, self.pointer))
        keymap = KEYMAP.encode() + b"\0"
        with tempfile.TemporaryFile() as f:
            f.write(keymap)
            f.flush()
            self.conn.send(self.keyboard, 0, struct.pack("<II", 1, len(keymap)), fds=[f.fileno()])  # XKB_V1
            self.conn.roundtrip()

    def _tick(self):
        self.time += 10
        return self.time

    # --- keyboard ---------------------------------------------------------------------------

    def _key(self, code, pressed):
        self.conn.send(self.keyboard, 1, struct.pack("<III", self._tick(), code, 1 if pressed else 0))

    def _set_modifiers(self, mask):
        self.modifiers = mask
        self.conn.send(self.keyboard, 2, struct.pack("<IIII", mask, 0, 0, 0))

    def key(self, *combos):
        """Presses each combination in turn, as xdotool names them: "Tab", "shift+Tab", "alt+F4"."""
        for combo in combos:
            *mods, name = combo.split("+")
            mask = 0
            for mod in mods:
                self._key(KEYS[mod], True)
                mask |= MODIFIERS[mod]
                self._set_modifiers(mask)
            self._key(KEYS[name], True)
            self._key(KEYS[name], False)
            for mod in reversed(mods):
                self._key(KEYS[mod], False)
                mask &= ~MODIFIERS[mod]
                self._set_modifiers(mask)
        self.conn.roundtrip()

    # --- pointer ----------------------------------------------------------------------------

    def move(self, x, y):
        self.conn.send(self.pointer, 1, struct.pack("<IIIII", self._tick(), x, y, self.width, self.height))
        self.conn.send(self.pointer, 4)  # frame
        self.conn.roundtrip()

    def click(self, x, y, button=BUTTON_LEFT):
        self.move(x, y)
        for state in (1, 0):
            self.conn.send(self.pointer, 2, struct.pack("<III", self._tick(), button, state))
            self.conn.send(self.pointer, 4)
        self.conn.roundtrip()

    def close(self):
        self.conn.close()


class FakeInput:
    """A keyboard through KWin's org_kde_kwin_fake_input (version 4 has keys). KWin offers the
    interface only to programs whose desktop entries ask for it, or to all when it runs with
    KWIN_WAYLAND_NO_PERMISSION_CHECKS=1."""

    def __init__(self, socket_path):
        self.conn = Connection(socket_path)
        if "org_kde_kwin_fake_input" not in self.conn.globals:
            self.conn.close()
            raise RuntimeError("the compositor does not offer org_kde_kwin_fake_input to this program")
        self.fake = self.conn.bind("org_kde_kwin_fake_input", 4)
        self.conn.send(self.fake, 0, _string("Chromabox tests") + _string("end-to-end tests"))  # authenticate
        self.conn.roundtrip()

    def key(self, *combos):
        for combo in combos:
            codes = [KEYS[name] for name in combo.split("+")]
            for code in codes:
                self.conn.send(self.fake, 10, struct.pack("<II", code, 1))
            for code in reversed(codes):
                self.conn.send(self.fake, 10, struct.pack("<II", code, 0))
        self.conn.roundtrip()

    def click(self, x, y, button=BUTTON_LEFT):
        self.conn.send(self.fake, 9, struct.pack("<ii", x * 256, y * 256))  # pointer_motion_absolute
        self.conn.roundtrip()
        for state in (1, 0):
            self.conn.send(self.fake, 2, struct.pack("<II", button, state))
        self.conn.roundtrip()

    def close(self):
        self.conn.close()
