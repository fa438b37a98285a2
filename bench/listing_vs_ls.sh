#!/usr/bin/env bash
# Times `tlm ls` on a folder of 100,000 files (about half "*.mp3") against `ls -f` (unsorted,
# the floor) and `ls` (sorted) in one hyperfine run, then runs the in-process benchmarks of
# the listing, the plan, the preview check and the rename run.
#   bench/listing_vs_ls.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --with-peers
cmake --preset release >/dev/null
cmake --build --preset release --target tlm bench_core >/dev/null
folder=build/bench-listing
if [ ! -f "$folder/.complete" ]; then
  rm -rf "$folder" && mkdir -p "$folder"
  python3 - "$folder" <<'PY'
import os, sys
for i in range(100000):
    ext = ".mp3" if i % 2 == 0 else (".jpg" if i % 4 == 1 else ".txt")
    open(os.path.join(sys.argv[1], f"Artist {i % 97} - Track {i}{ext}"), "w").close()
PY
  touch "$folder/.complete"
fi
hyperfine -N --warmup 3 --min-runs 20 \
  -n "ls -f" "ls -f $folder" \
  -n "ls" "ls $folder" \
  -n "tlm ls" "build/release/cli/tlm ls $folder"
TLM_BENCH_DIR=build build/release/bench/bench_core --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
