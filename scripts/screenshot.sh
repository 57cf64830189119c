#!/usr/bin/env bash
# Starts the window under Xvfb, in the examples folder, and saves a picture
# of it: docs/window.png, or the file given. Builds what it needs first, in
# build/ (or $BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="${BUILD_DIR:-build}"
out="$(realpath -m "${1:-docs/window.png}")"

cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target lorvana grab_screen

# Xvfb has no window manager: the window is exactly where and as large as it
# places itself, without a frame, so that is the part of the screen to take.
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24 -br -nolisten tcp" bash -c '
  cd "$1/examples"
  "$2/lorvana" &
  window=$!
  status=0
  "$2/grab_screen" "$3" 329 119 419 306 || status=$?
  kill "$window"
  wait "$window" 2>/dev/null || true
  exit "$status"
' screenshot "$root" "$root/$build" "$out"
echo "screenshot: $out"
