#!/usr/bin/env bash
# Runs the window's keystroke benchmarks and the setPlainText baseline in one run of
# bench_Window (JSON in build/bench-window.json) and prints each keystroke as a part of the
# baseline, from the CPU medians.
#   bench/window_ratios.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build build/release -j2 --target bench_Window >/dev/null
out=build/bench-window.json
QT_QPA_PLATFORM=offscreen build/release/bench/bench_Window \
  --benchmark_filter='Keystroke|TrimStep|Baseline' --benchmark_format=json >"$out"
python3 - "$out" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"].split("/")[0]: r for r in runs if r.get("aggregate_name") == "median"}
base = median["BM_BaselineSetPlainText"]
print(f"{'benchmark':34} {'wall ms':>9} {'CPU ms':>9} {'CPU x baseline':>15} {'goal':>6}")
goals = {"BM_KeystrokeInTitles": 1 / 11, "BM_KeystrokeInMask": 1 / 3}
for name in ["BM_KeystrokeInTitles", "BM_KeystrokeInMask", "BM_MaskKeystrokeListingOtherFiles",
             "BM_TrimStep", "BM_BaselineSetPlainText"]:
    r = median[name]
    ratio = r["cpu_time"] / base["cpu_time"]
    goal = f"{goals[name]:.3f}" if name in goals else ""
    print(f"{name:34} {r['real_time']:9.2f} {r['cpu_time']:9.2f} {ratio:15.3f} {goal:>6}")
PY
