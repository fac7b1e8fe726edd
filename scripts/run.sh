#!/bin/sh
# Installs what is missing, builds the program and starts it under Wine (on Windows, start
# build\bin\Kormanex.exe directly). Without a display a private Xvfb is used.
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target Kormanex
cd build/bin
exec ../../cmake/wine-run.sh --dir ../wine ./Kormanex.exe "$@"
