#!/usr/bin/env bash
# Builds and runs the whole test suite. First tools/deps.sh checks that every
# tool is installed, and installs what is missing when run as root. Then, in
# turn: the format check of every C++ file; the release build and its tests;
# the sanitizer build (address and undefined behaviour, assertions on) and the
# plain build (the byte-at-a-time paths of processors without SSE2), each with
# the same tests; the Windows build (mingw-w64) with the same tests under
# wine; the fuzz targets' kept findings and a short run of every target
# (FUZZ_SECONDS each, 15 by default); the arm64, s390x and i686 builds with
# the same tests under qemu-user; and the macOS builds, compiled and linked
# only. wine keeps its state in WINEPREFIX (default build/wine).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
# Every test runs: a test that finds a tool missing fails instead of skipping.
export CI=true
# Wine reads file names (the tests' 画像.pic) in the locale's character set:
# UTF-8, which C.UTF-8 of every Debian system gives, whatever the host's is.
export LC_ALL=C.UTF-8
jobs=$(nproc)

# Every tracked C++ file as .clang-format lays it out, by one pinned version
# (Debian bookworm's): another version lays some lines out otherwise.
echo "== formatting, clang-format-14"
unformatted=()
files=$(git ls-files '*.cc' '*.h')
while read -r file; do
  clang-format-14 --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done <<<"$files"
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "not formatted: ${unformatted[*]} (run: clang-format-14 -i ${unformatted[*]})"
  exit 1
fi

build_and_test() {  # build_and_test <preset>: configure, build, and its tests under CTest
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
  ctest --preset "$1" -j "$jobs"
}

for preset in release sanitize plain; do
  echo "== $preset build and tests"
  build_and_test "$preset"
done

echo "== windows build and tests, under wine"
export WINEPREFIX=${WINEPREFIX:-$PWD/build/wine} WINEDEBUG=-all
# Made once, before the build lists the tests through wine in parallel.
wineboot --init >/dev/null 2>&1
build_and_test windows

echo "== fuzz targets, ${FUZZ_SECONDS:-15} s each"
build_and_test fuzz  # its tests: the kept findings, each run once
tools/fuzz.sh "${FUZZ_SECONDS:-15}"

# Linux on other processors: arm64, s390x (big-endian) and i686 (32-bit),
# cross-built with Debian's g++-aarch64-linux-gnu, g++-s390x-linux-gnu and
# g++-i686-linux-gnu, and every test run under qemu-user (package qemu-user),
# the comparison with the release build's output included. No binfmt handler
# is registered: the tests start the programs through qemu themselves.
echo "== arm64, s390x and i686 builds and tests, under qemu-user"
for preset in arm64 s390x i686; do
  echo "== $preset build and tests"
  build_and_test "$preset"
done

# macOS on arm64 and x86-64: compiled and linked with zig 0.11, which npm
# installs into build/macos at the first run; the programs cannot run here.
echo "== macOS builds (arm64, x86-64), compiled and linked with zig"
cmake --preset macos >/dev/null
CMAKE_BUILD_PARALLEL_LEVEL=$jobs cmake --build --preset macos -j "$jobs"
ctest --preset macos
