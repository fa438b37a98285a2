#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset ci -DBUILD_TESTING=OFF >/dev/null
cmake --build --preset ci
exec build/ci/ui/tallowmere "$@"
