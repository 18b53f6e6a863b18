# SPDX-License-Identifier: MIT
"""Times the Windows build under Wine (tools/bench-windows.sh runs it):
    python3 bench/wine_startup.py BUILD-FOLDER LINUX-LOAD-LIST

1. Start-up to the first painted window: from starting `wine PROGRAM` to the moment the program's
   window is first on screen, painted (the program writes that time down when its queue first
   runs empty, which is when Wine hands the painted window to the X server), for
   win32_startup_probe.exe (Chromabox's start-up with the examples and the program's manifest)
   against win32_bare_window.exe (a bare window of the same size), on a private Xvfb with openbox,
   in one prefix, taken in turns so that both meet the same phases of the machine. Teardown and
   process exit are not part of it. The whole process's time is shown beside it. Target: <= 1.2x.
2. Loading a million palettes: load_list.exe under Wine against the Linux build's load_list on the
   same file, each less the same program on an empty file (process start-up)."""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(REPO, "tests", "windows"))

import wine_harness as wh  # noqa: E402
from harness import Display  # noqa: E402

ROUNDS = 15


def timed(argv, cwd, env):
    start = time.perf_counter()
    subprocess.run(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True, timeout=120)
    return time.perf_counter() - start


def first_painted(program, cwd, env):
    """Seconds from starting `wine program` to the time it reports its window first on screen, and
    to its exit."""
    report = os.path.join(cwd, "painted-at.txt")
    if os.path.exists(report):
        os.remove(report)
    start = time.time()
    subprocess.run(["wine", program, wh.windows_path(report)], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=120)
    end = time.time()
    with open(report) as f:
        painted = int(f.read()) / 1e6
    return painted - start, end - start


def million_palettes(path):
    import random
    rng = random.Random(1)
    with open(path, "w") as f:
        for k in range(1, 1_000_001):
            codes = ",".join(f"{rng.randrange(1 << 24):06X}" for _ in range(5))
            f.write(f"Name{k} = Palette {k}\nHexString{k} = {codes}\n")


def main():
    build, linux_load_list = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    probe = os.path.join(build, "win32_startup_probe.exe")
    bare = os.path.join(build, "win32_bare_window.exe")
    load_list = os.path.join(build, "load_list.exe")
    work = tempfile.mkdtemp(prefix="chromabox-bench-")
    display = Display()
    try:
        with wh.WinePrefix() as prefix:
            env = prefix.env(display)
            for name in ("Chromabox.ini", "Palette Logo.png"):
                shutil.copyfile(os.path.join(REPO, "examples", name), os.path.join(work, name))
            # Warm the prefix (its server and desktop process) and the file cache for both.
            for _ in range(2):
                first_painted(bare, work, env)
                first_painted(probe, work, env)
            painted = {"bare": [], "chromabox": []}
            whole = {"bare": [], "chromabox": []}
            for i in range(ROUNDS):
                # Forwards and backwards in turn, so neither always goes first.
                order = [("bare", bare), ("chromabox", probe)]
                for name, program in (order if i % 2 == 0 else order[::-1]):
                    to_paint, to_exit = first_painted(program, work, env)
                    painted[name].append(to_paint)
                    whole[name].append(to_exit)
            bare_ms = statistics.median(painted["bare"]) * 1000
            chromabox_ms = statistics.median(painted["chromabox"]) * 1000
            ratio = chromabox_ms / bare_ms
            print(f"Start-up to the first painted window under Wine, median of {ROUNDS} starts:")
            print(f"  bare Win32 window: {bare_ms:.1f} ms; Chromabox with the examples: {chromabox_ms:.1f} ms")
            print(f"  ratio {ratio:.2f}x (target <= 1.2x): {'holds' if ratio <= 1.2 else 'DOES NOT HOLD'}")
            print(f"  whole processes, with teardown and exit: bare {statistics.median(whole['bare']) * 1000:.1f} ms; "
                  f"Chromabox {statistics.median(whole['chromabox']) * 1000:.1f} ms")

            million = os.path.join(work, "million.ini")
            empty = os.path.join(work, "empty.ini")
            million_palettes(million)
            open(empty, "w").close()
            rows = {}
            for name, argv in (("wine", ["wine", load_list]), ("linux", [linux_load_list])):
                files = [wh.windows_path(million), wh.windows_path(empty)] if name == "wine" else [million, empty]
                timed(argv + [files[0]], work, env)  # warm the file cache
                full = statistics.median(timed(argv + [files[0]], work, env) for _ in range(5))
                base = statistics.median(timed(argv + [files[1]], work, env) for _ in range(5))
                rows[name] = (full, base)
            print("Loading a million palettes (load_list, median of 5, less the same run on an empty file):")
            for name, (full, base) in rows.items():
                print(f"  {name}: {full * 1000:.0f} ms - {base * 1000:.0f} ms = {(full - base) * 1000:.0f} ms")
            wine_ms = rows["wine"][0] - rows["wine"][1]
            linux_ms = rows["linux"][0] - rows["linux"][1]
            print(f"  Windows build under Wine / Linux build: {wine_ms / linux_ms:.2f}x")
    finally:
        display.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
