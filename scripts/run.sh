#!/usr/bin/env bash
# Sets up, builds and starts the program. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# Without the test tools the tests are left out, unless an earlier test run configured them.
testing=()
[ -f build/ci/CMakeCache.txt ] || testing=(-DBUILD_TESTING=OFF)
cmake --preset ci "${testing[@]}" >/dev/null
cmake --build --preset ci --target tallowmere tallowmere_manual tlm
exec build/ci/ui/tallowmere "$@"
