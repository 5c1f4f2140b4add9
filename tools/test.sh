#!/usr/bin/env bash
# Builds and runs the test suite, step by step: every step in the order of
# the table below, or only the steps named, in the order named. First
# tools/deps.sh checks that the tools of those steps are installed, and
# installs what is missing when run as root. wine keeps its state in
# WINEPREFIX (default build/wine).
#   tools/test.sh                     every step
#   tools/test.sh release sanitize    the release and sanitizer builds and their tests
#   tools/test.sh --list              the steps, one a line
set -euo pipefail
cd "$(dirname "$0")/.."

# The steps: a name, then what it runs.
table=(
  "format    the format check of every C++ file, by clang-format-14"
  "release   the release build and its tests"
  "sanitize  the sanitizer build (address and undefined behaviour, assertions on) and its tests"
  "plain     the plain build (the byte-at-a-time paths of processors without SSE2) and its tests"
  "windows   the Windows build (mingw-w64) and its tests under wine"
  "fuzz      the fuzz targets' kept findings and a short run of each (FUZZ_SECONDS, 15 by default)"
  "arm64     the arm64 build and its tests under qemu-user"
  "s390x     the s390x build (big-endian) and its tests under qemu-user"
  "i686      the i686 build (32-bit) and its tests under qemu-user"
  "macos     the macOS builds (arm64, x86-64) with zig from npm, compiled and linked only"
)
all=()
for row in "${table[@]}"; do all+=("${row%% *}"); done

if [ "${1:-}" = --list ]; then
  printf '%s\n' "${table[@]}"
  exit 0
fi
steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=("${all[@]}")
for step in "${steps[@]}"; do
  [[ " ${all[*]} " == *" $step "* ]] || { echo "tools/test.sh: no step '$step' (tools/test.sh --list)" >&2; exit 2; }
done

tools/deps.sh "${steps[@]}"
# Every test runs: a test that finds a tool missing fails instead of skipping.
export CI=true
# Wine reads file names (the tests' 画像.pic) in the locale's character set:
# UTF-8, which C.UTF-8 of every Debian system gives, whatever the host's is.
export LC_ALL=C.UTF-8
jobs=$(nproc)

build_and_test() {  # build_and_test <preset>: configure, build, and its tests under CTest
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
  ctest --preset "$1" -j "$jobs"
}

# The programs and data generators of the release build, which a cross
# build's are compared with (tests/ship/same_output_test.sh); its tests are
# the release step's.
linux_programs() {
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs" --target squashimg unsquashimg wordsquash spriteslice \
    gen_picture gen_sprites gen_text
}

# Every tracked C++ file as .clang-format lays it out, by one pinned version
# (Debian bookworm's): another version lays some lines out otherwise.
step_format() {
  local unformatted=() files file
  files=$(git ls-files '*.cc' '*.h')
  while read -r file; do
    clang-format-14 --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
  done <<<"$files"
  if [ ${#unformatted[@]} -gt 0 ]; then
    echo "not formatted: ${unformatted[*]} (run: clang-format-14 -i ${unformatted[*]})"
    exit 1
  fi
}

step_release() { build_and_test release; }
step_sanitize() { build_and_test sanitize; }
step_plain() { build_and_test plain; }

step_windows() {
  linux_programs
  export WINEPREFIX=${WINEPREFIX:-$PWD/build/wine} WINEDEBUG=-all
  # Made once, before the build lists the tests through wine in parallel.
  wineboot --init >/dev/null 2>&1
  build_and_test windows
}

step_fuzz() {
  build_and_test fuzz  # its tests: the kept findings, each run once
  tools/fuzz.sh "${FUZZ_SECONDS:-15}"
}

# Linux on other processors, cross-built with Debian's g++-aarch64-linux-gnu,
# g++-s390x-linux-gnu and g++-i686-linux-gnu, and every test run under
# qemu-user (package qemu-user), the comparison with the release build's
# output included. No binfmt handler is registered: the tests start the
# programs through qemu themselves.
step_cross() {
  linux_programs
  build_and_test "$1"
}
step_arm64() { step_cross arm64; }
step_s390x() { step_cross s390x; }
step_i686() { step_cross i686; }

# zig 0.11 is installed by npm into build/macos at the first run; the
# programs cannot run here.
step_macos() {
  cmake --preset macos >/dev/null
  CMAKE_BUILD_PARALLEL_LEVEL=$jobs cmake --build --preset macos -j "$jobs"
  ctest --preset macos
}

for step in "${steps[@]}"; do
  for row in "${table[@]}"; do
    if [ "${row%% *}" = "$step" ]; then echo "== $row"; fi
  done
  "step_$step"
done
