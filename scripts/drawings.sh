#!/usr/bin/env bash
# Draws the bundled examples with lorvana-cli --svg: docs/example.svg,
# docs/floor-grid.svg, docs/floor-cases.svg with the floor's envelope and
# deflected shape, docs/floor-slab.svg, and the influence line of the two
# spans and the surface of the deck, the pictures in the manual.
# Builds lorvana-cli first,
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
for model in example floor-grid floor-slab; do
  "$build/lorvana-cli" "$model.txt" "$scratch/$model.report.txt" --svg "$root/docs/$model.svg"
  echo "drawing: docs/$model.svg"
done
# The floor with load cases, drawn for its ultimate combination, with the
# envelope of its bending moments and the combination's deflected shape.
"$build/lorvana-cli" floor-cases.txt "$scratch/floor-cases.report.txt" --svg "$root/docs/floor-cases.svg" --combination 1 \
  --svg-envelope "$root/docs/floor-cases-envelope.svg" --svg-deflection "$root/docs/floor-cases-deflection.svg"
echo "drawing: docs/floor-cases.svg, docs/floor-cases-envelope.svg, docs/floor-cases-deflection.svg"
# Influence: the moment at 4.4 m in the first of two spans, and the edge
# girder's midspan moment over the deck.
"$build/lorvana-cli" two-span-influence.txt "$scratch/two-span-influence.report.txt" \
  --svg-influence "$root/docs/two-span-influence.svg" --influence 2
"$build/lorvana-cli" deck-influence.txt "$scratch/deck-influence.report.txt" \
  --svg-influence "$root/docs/deck-influence.svg" --influence 1
echo "drawing: docs/two-span-influence.svg, docs/deck-influence.svg"
