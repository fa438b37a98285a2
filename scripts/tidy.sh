#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy, findings are errors) over the Qt-free sources, or with
# a commit given, over those changed since it. Uses the compile commands of the ci build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
[ -f build/ci/compile_commands.json ] || cmake --preset ci -DBUILD_TESTING=ON >/dev/null
# Generated headers (the version, Qt's moc) must exist before a source is read.
cmake --build build/ci --target tlm_app >/dev/null
folders=(':platform/*.cpp' ':formats/*.cpp' ':core/*.cpp' ':session/*.cpp' ':app/*.cpp' ':cli/*.cpp')
if [ $# -gt 0 ]; then
  mapfile -t files < <(git diff --name-only --diff-filter=d "$1" -- "${folders[@]#:}")
else
  mapfile -t files < <(git ls-files -- "${folders[@]#:}")
fi
[ ${#files[@]} -eq 0 ] && { echo "clang-tidy: no sources changed"; exit 0; }
echo "clang-tidy over ${#files[@]} sources"
run-clang-tidy -p build/ci -j2 -quiet -extra-arg=-Wno-unknown-warning-option "${files[@]}" \
  > build/ci/tidy.log 2>&1 || { grep -E "error:|warning:" build/ci/tidy.log | sort -u; exit 1; }
