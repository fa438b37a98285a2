#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. "--sanitize" builds and runs it under
# AddressSanitizer and UndefinedBehaviorSanitizer instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
preset=ci
[ "${1:-}" = "--sanitize" ] && preset=asan
cmake --preset "$preset" -DBUILD_TESTING=ON >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" -j2
