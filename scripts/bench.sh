#!/usr/bin/env bash
# Builds and runs the benchmarks: the solver against the plain one and
# against OpenBLAS, the whole run through lorvana-cli, and the report.
# Medians of 5 runs (3 for the largest grids). Extra arguments go to the
# benchmark program, e.g. --benchmark_filter=Solve.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target lorvana_bench lorvana-cli
build/bench/lorvana_bench --benchmark_counters_tabular=true --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true "$@"
