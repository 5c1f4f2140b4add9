#!/usr/bin/env bash
# The set-up step of every entry point: checks that the tools it runs are
# installed. Run as root, it installs the missing ones with apt-get (Debian);
# otherwise it names the packages to install and ends with status 1. It prints
# nothing when everything is there.
#   tools/deps.sh demo       what tools/demo.sh runs: the build, dasm and sim65
#   tools/deps.sh test       what tools/test.sh runs: every step, every build and its tests
#   tools/deps.sh STEP...    what those steps of tools/test.sh run (tools/test.sh --list)
#   tools/deps.sh bench      what the benchmarks in bench/ run
set -euo pipefail

packages=()
add() {  # add <package>: once, in the order first asked for
  [[ " ${packages[*]} " == *" $1 "* ]] || packages+=("$1")
}
has() { command -v "$1" >/dev/null 2>&1; }
need() {  # need <command> <Debian package that installs it>
  has "$1" || add "$2"
}
need_file() {  # need_file <path> <Debian package that installs it>
  [ -e "$1" ] || add "$2"
}
# clang's sanitizer and libFuzzer runtime, which the clang package only
# recommends. Its package carries clang's major version: that of the clang
# installed, else bookworm's.
need_clang_runtime() {
  local major=14 dir
  if has clang++; then
    major=$(clang++ -dumpversion | cut -d. -f1)
    dir=$(clang++ -print-resource-dir)
    if compgen -G "$dir/lib/*/libclang_rt.asan*.a" >/dev/null &&
      compgen -G "$dir/lib/*/libclang_rt.fuzzer*.a" >/dev/null; then
      return
    fi
  fi
  add "libclang-rt-$major-dev"
}

check() {  # check <set>...: adds the missing packages of each set
  local set
  for set; do
    case $set in
      build)
        need cmake cmake
        need ninja ninja-build
        need g++ g++
        ;;
      target)  # the 6502 side: assembler, simulator, the samples' Makefile
        need dasm dasm
        need sim65 cc65
        need make make
        ;;
      demo) check build target ;;
      # The steps of tools/test.sh.
      format) need clang-format-14 clang-format-14 ;;  # its version is pinned
      release | plain) check native-tests ;;
      sanitize)
        check native-tests
        need clang++ clang
        need_clang_runtime
        ;;
      windows)
        # The Linux programs that the Windows ones are compared with.
        check build
        need x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
        need wine wine
        need wineboot wine
        check gtest-source
        ;;
      fuzz)
        need cmake cmake
        need ninja ninja-build
        need clang++ clang
        need_clang_runtime
        ;;
      arm64 | s390x | i686)
        check build target gtest-source man-pages
        case $set in
          arm64) need aarch64-linux-gnu-g++ g++-aarch64-linux-gnu; need qemu-aarch64 qemu-user ;;
          s390x) need s390x-linux-gnu-g++ g++-s390x-linux-gnu; need qemu-s390x qemu-user ;;
          i686) need i686-linux-gnu-g++ g++-i686-linux-gnu; need qemu-i386 qemu-user ;;
        esac
        ;;
      macos)
        # CMake looks at the host's compiler before the build installs zig.
        check build
        need npm npm
        ;;
      test)  # every step
        local steps
        steps=$("$(dirname "$0")/test.sh" --list | cut -d' ' -f1)
        # shellcheck disable=SC2086 # one step a word
        check $steps
        ;;
      # What several steps share.
      native-tests)  # the tests of a build for this machine
        check build target man-pages
        need_file /usr/include/gtest/gtest.h libgtest-dev
        # The Debian package: cpack finds the library dependencies with file
        # and dpkg-shlibdeps, and the test checks the package with lintian.
        need file file
        need dpkg-shlibdeps dpkg-dev
        need lintian lintian
        # strace holds a program at a chosen system call (the signal tests);
        # bc does the arithmetic of the 6502 figures' script.
        need strace strace
        need bc bc
        # The routines' forms for the other assemblers (ca65 and ld65 come
        # with cc65, as sim65 does).
        need acme acme
        need 64tass 64tass
        ;;
      man-pages)
        need groff groff
        need lexgrog man-db
        ;;
      gtest-source)  # GoogleTest's sources, which the cross builds compile
        need_file /usr/src/googletest/CMakeLists.txt googletest
        ;;
      bench)
        # The benchmarks build the release preset, which has the tests.
        check build target
        need_file /usr/include/gtest/gtest.h libgtest-dev
        need hyperfine hyperfine
        need_file /usr/bin/time time
        need bc bc
        # The English text that bench/target.sh expands.
        need_file /usr/share/games/fortunes/fortunes fortunes-min
        ;;
      *)
        echo "tools/deps.sh: no set '$set' (demo, test, bench or a step of tools/test.sh --list)" >&2
        exit 2
        ;;
    esac
  done
}

[ $# -gt 0 ] || { sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
check "$@"
[ ${#packages[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ] || ! has apt-get; then
  echo "missing: ${packages[*]} (run: sudo apt-get install ${packages[*]})"
  exit 1
fi
echo "installing with apt-get: ${packages[*]}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
apt() {  # apt <apt-get arguments>: quiet, waiting for a lock another apt holds
  DEBIAN_FRONTEND=noninteractive apt-get -q -y -o DPkg::Lock::Timeout=600 "$@" >>"$log" 2>&1 ||
    { tail -n 20 "$log"; echo "apt-get $1 failed"; exit 1; }
}
apt update
apt install --no-install-recommends "${packages[@]}"
asked=("${packages[@]}")
packages=()
check "$@"
if [ ${#packages[@]} -gt 0 ]; then
  echo "still missing after installing ${asked[*]}: ${packages[*]}"
  exit 1
fi
