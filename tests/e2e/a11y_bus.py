# SPDX-License-Identifier: MIT
"""A private D-Bus session bus with the AT-SPI accessibility bus on it, for one X display.

Everything is started here and ended here by process id: the session bus, the accessibility bus
launcher, and whatever those two started on their own (the accessibility bus itself, the AT-SPI
registry). Settings are kept in memory, so no settings daemon is started and nothing outside the
temporary folder is written.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time

from harness import end_process, poll, start_session_bus

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


def tools_missing():
    missing = [t for t in ("dbus-daemon", "gdbus") if shutil.which(t) is None]
    if not os.access(LAUNCHER, os.X_OK):
        missing.append(LAUNCHER)
    return missing


def descendants(pid):
    """Process ids of every process below pid, children first."""
    found, queue = [], [pid]
    while queue:
        parent = queue.pop()
        try:
            with open(f"/proc/{parent}/task/{parent}/children") as f:
                children = [int(c) for c in f.read().split()]
        except OSError:
            children = []
        found.extend(children)
        queue.extend(children)
    return found


def end_tree(proc):
    """Ends proc and every process it started, each by its pid."""
    if proc is None:
        return
    below = descendants(proc.pid)
    end_process(proc)
    for pid in below:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            continue
    deadline = time.monotonic() + 3
    for pid in below:
        while time.monotonic() < deadline and os.path.exists(f"/proc/{pid}") and not _zombie(pid):
            time.sleep(0.05)
        try:
            if not _zombie(pid):
                os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def _zombie(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().split(")")[-1].split()[0] == "Z"
    except OSError:
        return True


class AccessibilityBus:
    """A session bus and an accessibility bus, both private, on display `display`."""

    def __init__(self, display):
        self.display = display
        self.tmp = tempfile.mkdtemp(prefix="chromabox-a11y-")
        self.runtime = os.path.join(self.tmp, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.session = self.launcher = None
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        self.session, self.address = start_session_bus(self._base_env(),
                                                       address=f"unix:path={os.path.join(self.runtime, 'bus')}")

        # --a11y=1 turns accessibility on for every toolkit that asks the bus (Qt does at start-up).
        with open(os.path.join(self.tmp, "launcher.log"), "wb") as log:
            self.launcher = subprocess.Popen([LAUNCHER, "--launch-immediately", "--a11y=1"], env=self.env(),
                                             stdout=subprocess.DEVNULL, stderr=log, start_new_session=True)
        self.a11y_address = poll(self._a11y_address, 20, interval=0.1, what="the accessibility bus")

    def _a11y_address(self):
        if self.launcher.poll() is not None:
            raise RuntimeError("at-spi-bus-launcher exited at start")
        # Only once our launcher owns its name: asking the name before would have the session bus
        # start a second launcher of its own (Debian installs a service file for it), and a
        # program could then meet a different accessibility bus than the test.
        owned = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                                "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner",
                                "org.a11y.Bus"],
                               env=self.env(), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=10)
        if "true" not in owned.stdout.decode():
            return None
        result = subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path",
                                 "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"],
                                env=self.env(), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=10)
        out = result.stdout.decode().strip()
        if result.returncode != 0 or "'" not in out:
            return None
        address = out.split("'")[1]
        return address or None

    def _base_env(self):
        env = self.display.tool_env()
        env["XDG_RUNTIME_DIR"] = self.runtime
        env["GSETTINGS_BACKEND"] = "memory"
        env["NO_AT_BRIDGE"] = "1"  # the bus tools themselves need no accessibility
        return env

    def env(self):
        """The environment for anything that talks to these buses."""
        env = self._base_env()
        env["DBUS_SESSION_BUS_ADDRESS"] = self.address
        if getattr(self, "a11y_address", None):
            env["AT_SPI_BUS_ADDRESS"] = self.a11y_address
        return env

    def processes(self):
        """(pid, command line) of every process these buses run, for diagnosis."""
        found = []
        for root in (self.session, self.launcher):
            if root is None:
                continue
            for pid in [root.pid] + descendants(root.pid):
                try:
                    with open(f"/proc/{pid}/cmdline", "rb") as f:
                        found.append((pid, f.read().replace(b"\0", b" ").decode(errors="replace").strip()))
                except OSError:
                    found.append((pid, "gone"))
        return found

    def close(self):
        end_tree(self.launcher)
        end_tree(self.session)
        shutil.rmtree(self.tmp, ignore_errors=True)
