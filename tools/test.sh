#!/usr/bin/env bash
# The test command: installs what is missing, builds both targets, runs every test of both under Wine.
#   tools/test.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
jobs=$(nproc)
for arch in x86_64 i686; do
  cmake -S . -B "build/$arch" -G Ninja -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DINST_TESTS=ON >/dev/null
  cmake --build "build/$arch" -j "$jobs"
done
# The 64-bit build, then the shipped 32-bit one as a WOW64 process (label i686; the qemu runs: label qemu).
status=0
ctest --test-dir build/x86_64 -j "$jobs" --output-on-failure "$@" || status=1
ctest --test-dir build/i686 -j "$jobs" --output-on-failure "$@" || status=1
exit $status
