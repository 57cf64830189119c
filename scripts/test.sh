#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then the
# program and its tests again with AddressSanitizer and
# UndefinedBehaviorSanitizer, and a bounded fuzz run over whole runs. Any
# failure or sanitizer report fails the script. Each stage says how long it
# took as it ends (wall clock, and the processor time of all its processes).
set -euo pipefail
cd "$(dirname "$0")/.."

Stage() {
  local TIMEFORMAT="test.sh: $1 took %0R s (processor %0U s user, %0S s system)"
  shift
  time "$@"
}

Build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLORVANA_PYTHON=ON
  cmake --build build -j2
}

# The sanitizers stop the program at their first report, so a test that
# meets one fails. No window, no benchmarks, no Python module (a sanitized
# module would need its runtime preloaded into python3): the program and its
# tests only.
BuildSanitized() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLORVANA_SANITIZE=ON -DLORVANA_WINDOW=OFF -DLORVANA_BENCH=OFF
  cmake --build build-asan -j2
}

# The tests labelled slow (long sweeps over many models, big grids) ran in
# the plain build; under the sanitizers they would take minutes to go over
# paths the other tests already take there.
TestSanitized() {
  ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir build-asan --output-on-failure -j2 --label-exclude slow
}

SECONDS=0
Stage setup bash scripts/setup.sh
Stage build Build
Stage tests ctest --test-dir build --output-on-failure -j2
Stage "sanitized build" BuildSanitized
Stage "sanitized tests" TestSanitized
Stage fuzz bash scripts/fuzz.sh 60
echo "test.sh: every stage passed in $SECONDS s"
