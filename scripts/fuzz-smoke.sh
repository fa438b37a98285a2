#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each one briefly over its seed corpus.
# Usage: scripts/fuzz-smoke.sh [SECONDS_PER_TARGET]   (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
scripts/deps.sh --test
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
status=0
for corpus in fuzz/corpus/*/; do
  target="$(basename "$corpus")"
  binary="build/fuzz/fuzz/fuzz_$target"
  [ -x "$binary" ] || { echo "missing fuzz target $binary" >&2; status=1; continue; }
  mkdir -p "$scratch/$target"
  echo "== fuzz_$target for ${seconds}s"
  if ! (cd "$scratch" && "$OLDPWD/$binary" -max_total_time="$seconds" -max_len=8192 \
          -print_final_stats=1 "$scratch/$target" "$OLDPWD/$corpus" 2>&1 | tail -n 5); then
    status=1
  fi
  if compgen -G "$scratch/crash-*" >/dev/null || compgen -G "$scratch/leak-*" >/dev/null; then
    echo "fuzz_$target found a crash" >&2
    status=1
  fi
done
exit $status
