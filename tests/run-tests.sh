#!/usr/bin/env bash
# Builds the suite and runs every test. What the tests need and a fresh Debian machine may
# lack (a compiler, CMake, Python 3, GoogleTest; for the Python module its headers,
# pybind11, numpy, pandas, Dask and pytest) is installed first with apt-get, by package
# name.
set -euo pipefail
cd "$(dirname "$0")/.."
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v python3 >/dev/null || need+=(python3)
[ -e /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
if command -v dpkg-query >/dev/null; then
  for p in python3-dev pybind11-dev python3-pybind11 python3-numpy python3-pandas python3-dask \
           python3-distributed python3-pytest; do
    [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || need+=("$p")
  done
fi
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing ${need[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q "${need[@]}"
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
