#!/usr/bin/env bash
# Sets up (what building and running need, and the test tools), builds and runs the whole
# test suite. "--sanitize" builds and runs it under AddressSanitizer and
# UndefinedBehaviorSanitizer instead; "--thread" builds the tests of the threaded parts (those
# labelled "threads") under ThreadSanitizer and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
preset=ci
skip=()
if [ "${1:-}" = "--sanitize" ]; then
  preset=asan
  # The kill sweep starts the program some hundreds of times under strace: the plain run covers
  # it, and under the sanitizers it would take minutes for the same paths.
  skip=(-E tlm_kill_sweep)
fi
if [ "${1:-}" = "--thread" ]; then
  cmake --preset tsan -DBUILD_TESTING=ON >/dev/null
  cmake --build --preset tsan --target tlm_threaded_tests
  ctest --preset tsan -j2
  exit 0
fi
cmake --preset "$preset" -DBUILD_TESTING=ON >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" -j2 "${skip[@]}"

# Root may read and write everything, so the permission cases skip themselves under root;
# run them once more as an unprivileged user.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
  echo "Permission cases as user nobody:"
  for test in test_DirectoryListing test_RenameRun test_SettingsStore; do
    setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/tmp TMPDIR=/tmp \
      "build/$preset/tests/unit/$test" --gtest_brief=1 \
      --gtest_filter='*Unreadable*:*ReadOnly*'
  done
fi
