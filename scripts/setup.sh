#!/usr/bin/env bash
# Installs the Debian packages that Lorvana needs to build, test and show its
# window, when they are missing. Safe to run again: it does nothing then.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkgconf
  # A compiler cache: CMake compiles through it when it is there.
  ccache
  libgtest-dev libgmock-dev libbenchmark-dev libopenblas-dev
  nlohmann-json3-dev libtinyxml2-dev
  # GNU time: the memory tests measure the tool's peak with it.
  time
  # The sparse solver, the command line's parser, the Python module and its
  # tests.
  libsuitesparse-dev libcli11-dev
  pybind11-dev python3-dev python3-numpy python3-pytest
  qt6-base-dev xvfb xauth fonts-dejavu-core
  # Installing and packaging: the package's dependencies (dpkg-shlibdeps),
  # the manual pages rendered and the desktop entry checked.
  dpkg-dev man-db desktop-file-utils
  # The fuzz target: clang, with libFuzzer and the sanitizers' runtimes.
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
