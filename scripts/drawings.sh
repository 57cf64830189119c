#!/usr/bin/env bash
# Draws the bundled examples with lorvana-cli --svg: docs/example.svg,
# docs/floor-grid.svg and docs/floor-cases.svg, the pictures in the README. Builds lorvana-cli first,
# in build/ (or $BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="$(realpath -m "${BUILD_DIR:-build}")"
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target lorvana-cli
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# Run inside examples/ so that the drawings name the model as "example.txt".
cd examples
for model in example floor-grid; do
  "$build/lorvana-cli" "$model.txt" "$scratch/$model.report.txt" --svg "$root/docs/$model.svg"
  echo "drawing: docs/$model.svg"
done
# The floor with load cases, drawn for its ultimate combination.
"$build/lorvana-cli" floor-cases.txt "$scratch/floor-cases.report.txt" --svg "$root/docs/floor-cases.svg" --combination 1
echo "drawing: docs/floor-cases.svg"
