#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the benchmarks (Release) into build-bench/, times loadPaletteList against the physical
# floor and the other INI readers, measures the peak memory of loading a million palettes, then
# times the window: start-up to the first paint against a bare Qt window, in one process and as
# whole processes, and the display commands.
#   tools/bench.sh
# Takes a few minutes and one core; run it on a quiet machine for numbers worth comparing.
set -eu
cd "$(dirname "$0")/.."

sh tools/install-deps.sh test
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCHROMABOX_BENCH=ON -DCHROMABOX_WINDOW=ON -DCHROMABOX_TESTS=OFF
cmake --build build-bench

results=build-bench/palette_list_bench.txt
build-bench/bench/palette_list_bench | tee "$results"

# Peak memory: a process that loads one file of a million palettes and does nothing else, next to
# the same process on an empty file, which is what the program costs before any palette.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
awk 'BEGIN {
  srand(1)
  for (k = 1; k <= 1000000; k++) {
    printf "Name%d = Palette %d\nHexString%d = ", k, k, k
    for (c = 0; c < 5; c++) printf "%s%06X", (c ? "," : ""), int(rand() * 16777216)
    printf "\n"
  }
}' >"$dir/Chromabox.ini"
: >"$dir/empty.ini"

peak_kb() {
  /usr/bin/time -v build-bench/bench/load_list "$1" 2>"$dir/time.txt" >"$dir/count.txt"
  sed -n 's/.*Maximum resident set size (kbytes): *//p' "$dir/time.txt"
}
size=$(stat -c %s "$dir/Chromabox.ini")
count=$(peak_kb "$dir/Chromabox.ini")
palettes=$(cat "$dir/count.txt")
empty=$(peak_kb "$dir/empty.ini")

echo
sed -n '/^Median of/,$p' "$results"
echo
echo "Peak RSS (/usr/bin/time -v build-bench/bench/load_list FILE):"
awk -v size="$size" -v peak="$count" -v empty="$empty" -v n="$palettes" 'BEGIN {
  ratio = peak * 1024 / size
  printf "  %d palettes, file %.1f MB: peak RSS %.1f MB = %.2fx the file (target <= 1.5x): %s\n", n, size / 1e6, peak * 1024 / 1e6, ratio, (ratio <= 1.5 ? "holds" : "DOES NOT HOLD")
  printf "  empty file: peak RSS %.1f MB; above that, %.2fx the file\n", empty * 1024 / 1e6, (peak - empty) * 1024 / size
}'

# The window: start-up to the first paint against a bare window, with the examples and with the
# million palettes, and the display commands; offscreen, in one process.
echo
echo "Window (offscreen, in process):"
QT_QPA_PLATFORM=offscreen build-bench/bench/window_bench --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true 2>/dev/null | tee "$dir/window.txt" | grep -E '^BM_.*_median'
awk '/^BM_ListTeardown.*_median/ {
  printf "  releasing the list of a million palettes: %.2f ms (target <= 5 ms): %s\n", $2, ($2 <= 5 ? "holds" : "DOES NOT HOLD")
}' "$dir/window.txt"

# Whole processes, start-up up to the first paint, teardown and exit: Chromabox on the examples
# against a bare window, and Chromabox on a million palettes against a process that only loads them
# plus a bare window. hyperfine runs all runs of one command before the next, and this machine's
# speed drifts over minutes, so the runs are split into rounds that take the commands in turns
# (forwards, then backwards): every command meets the same phases. Medians over all runs, as the
# noise is one-sided.
echo
echo "Whole process (hyperfine in 5 rounds of turns, offscreen, median of runs):"
whole() {
  target=$1 warmup=$2 runs=$3
  shift 3
  QT_QPA_PLATFORM=offscreen python3 - "$dir" "$target" "$warmup" "$runs" "$@" <<'PY'
import json, os, statistics, subprocess, sys
folder, target, warmup, runs, commands = sys.argv[1], float(sys.argv[2]), sys.argv[3], int(sys.argv[4]), sys.argv[5:]
rounds = 5
times = {command: [] for command in commands}
path = os.path.join(folder, "whole.json")
for round_number in range(rounds):
    order = commands if round_number % 2 == 0 else commands[::-1]
    subprocess.run(["hyperfine", "-N", "--style", "none", "-w", warmup, "-r", str(max(1, runs // rounds)),
                    "--export-json", path, *order], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for result in json.load(open(path))["results"]:
        times[result["command"]] += result["times"]
medians = [statistics.median(times[command]) for command in commands]
for command, median in zip(commands, medians):
    print(f"  {median * 1e3:9.1f} ms  {command}  ({len(times[command])} runs)")
ratio = medians[0] / sum(medians[1:])
against = "the second" if len(commands) == 2 else "the others together"
print(f"  ratio of the first to {against}: {ratio:.2f} (target <= {target:g}x): "
      + ("holds" if ratio <= target else "DOES NOT HOLD"))
PY
}
whole 1.25 10 150 "build-bench/bench/startup_probe chromabox examples/Chromabox.ini 'examples/Palette Logo.png'" \
  "build-bench/bench/startup_probe bare"
whole 1.1 2 20 "build-bench/bench/startup_probe chromabox $dir/Chromabox.ini 'examples/Palette Logo.png'" \
  "build-bench/bench/load_list $dir/Chromabox.ini" "build-bench/bench/startup_probe bare"
