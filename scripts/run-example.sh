#!/usr/bin/env bash
# Installs what is missing, builds the command-line tool, analyses the
# bundled example and shows its report. Another model can be given:
#   scripts/run-example.sh [MODEL [REPORT]]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target lorvana-cli
model="${1:-examples/example.txt}"
report="${2:-build/example-report.txt}"
build/lorvana-cli "$model" "$report"
echo "Report written to $report:"
# The report is Windows-1252 text with CR LF line ends; the terminal wants UTF-8.
iconv -f WINDOWS-1252 -t UTF-8 "$report" | tr -d '\r'
