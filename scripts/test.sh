#!/bin/sh
# Installs what is missing, builds the 64-bit program with its tests and checks that the
# 32-bit build compiles and links, then runs every test under Wine. Exits non-zero on any
# failure.
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)

# the layer order of the includes (README, "Layers")
scripts/check_layers.sh

cmake -S . -B build -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake -DKX_WERROR=ON
cmake --build build -j "$jobs"

# 32-bit Windows: the program, its library and the benchmarks compile and link (this machine
# cannot run 32-bit programs, so the tests are built for 64-bit only)
cmake -S . -B build-i686 -G Ninja --toolchain cmake/mingw-w64-i686.cmake -DKX_WERROR=ON -DKX_TESTS=OFF
cmake --build build-i686 -j "$jobs"

set +e
ctest --test-dir build -j "$jobs" --output-on-failure
rc=$?
# test programs wine ended before they started, started again by cmake/wine-run.sh
[ -f build/wine/relaunch.log ] && { echo "Started again:"; cat build/wine/relaunch.log; }
cmake/wine-run.sh --dir build/wine --stop
exit $rc
