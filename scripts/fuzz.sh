#!/usr/bin/env bash
# Builds the fuzz target (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz/ and feeds it model files for a while:
#   scripts/fuzz.sh [SECONDS]     (60 by default)
# First every earlier finding in tests/fuzz/findings/ runs once, then the
# fuzzer starts from the examples and tests/fuzz/seeds/ and mutates them.
# It fails on a crash, a leak, a sanitizer report, an exception the program
# does not document, a report of numbers that are not finite, or an input
# that takes over 20 seconds. What it finds is saved as build-fuzz/crash-*
# (or leak-*, timeout-*); run `build-fuzz/tests/fuzz/lorvana_fuzz FILE` to see
# it again, and once it is fixed, keep it in tests/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLORVANA_FUZZ=ON -DLORVANA_WINDOW=OFF -DLORVANA_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target lorvana_fuzz

fuzz="$build/tests/fuzz/lorvana_fuzz"
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
"$fuzz" tests/fuzz/findings/* 2>"$build/findings.log" || { cat "$build/findings.log"; exit 1; }

# The corpus the fuzzer grows lives in the build tree; the seeds stay as they are.
mkdir -p "$build/corpus"
log="$build/fuzz.log"
echo "fuzz: running lorvana_fuzz for $seconds seconds (log in $log)"
if ! "$fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
     -dict=tests/fuzz/model.dict -artifact_prefix="$build/" \
     "$build/corpus" tests/fuzz/seeds examples >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "fuzz: FAILED; the input is saved in $build/ (see above)"
  exit 1
fi
grep -E '^Done|number_of_executed_units|peak_rss' "$log" | sed 's/^/fuzz: /'
