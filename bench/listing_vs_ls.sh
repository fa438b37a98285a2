#!/usr/bin/env bash
# Times `tlm ls` on folders of 100,000 and 300,000 files (about half "*.mp3") against `ls -f`
# (unsorted, the floor) and `ls` (sorted) in one hyperfine run per folder, measures the peak
# memory of each (`/usr/bin/time`), times `tlm --version` against `true` (process start, no
# ICU), then runs the in-process benchmarks of the listing, the plan, the preview check and the
# rename run.
#   bench/listing_vs_ls.sh
#   SIZES=100000 bench/listing_vs_ls.sh   one folder only
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --with-peers
cmake --preset release >/dev/null
cmake --build build/release -j2 --target tlm bench_core >/dev/null
tlm=build/release/cli/tlm
results=build/bench-listing-results
mkdir -p "$results"

for count in ${SIZES:-100000 300000}; do
  folder=build/bench-listing-$count
  if [ ! -f "$folder/.complete" ]; then
    rm -rf "$folder" && mkdir -p "$folder"
    python3 - "$folder" "$count" <<'PY'
import os, sys
for i in range(int(sys.argv[2])):
    ext = ".mp3" if i % 2 == 0 else (".jpg" if i % 4 == 1 else ".txt")
    open(os.path.join(sys.argv[1], f"Artist {i % 97} - Track {i}{ext}"), "w").close()
PY
    touch "$folder/.complete"
  fi
  echo "== $count files" >&2
  hyperfine -N --warmup 3 --min-runs 20 --export-json "$results/$count.json" \
    -n "ls -f" "ls -f $folder" \
    -n "ls" "ls $folder" \
    -n "tlm ls" "$tlm ls $folder"
  for command in "ls -f $folder" "ls $folder" "$tlm ls $folder"; do
    /usr/bin/time -f "%M" -o "$results/rss" $command >/dev/null
    echo "$(cat "$results/rss") KB peak  $command"
  done | tee "$results/$count.rss"
  python3 - "$results/$count.json" "$results/$count.rss" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
rss = [int(line.split()[0]) for line in open(sys.argv[2])]
t = lambda n: r[n]["median"]
cpu = lambda n: r[n]["user"] + r[n]["system"]
print(f"tlm ls / ls -f: {t('tlm ls') / t('ls -f'):.2f} wall (median), "
      f"{cpu('tlm ls') / cpu('ls -f'):.2f} CPU (goal <= 1.5)")
print(f"tlm ls peak memory / ls: {rss[2] / rss[1]:.2f} (goal <= 2)")
PY
done

hyperfine -N --warmup 5 --min-runs 100 -n true true -n "tlm --version" "$tlm --version"
TLM_BENCH_DIR=build build/release/bench/bench_core --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
