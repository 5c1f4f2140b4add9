#!/usr/bin/env bash
# Builds the Debian package from a built tree into a temporary folder and
# checks it: the control fields (name, version, maintainer, section,
# description, library dependencies), the file list (the four programs and
# their gzipped man pages, nothing else), modes and owners, and that nothing
# of the build tree went into it.
# Usage: package_test.sh <build dir> <version>
set -euo pipefail
source "$(dirname "$0")/require.sh"
# cpack's Debian generator finds the library dependencies with file and
# dpkg-shlibdeps.
require dpkg-deb dpkg
require dpkg-shlibdeps dpkg-dev
require file file
build=$1 version=$2
programs=(squashimg unsquashimg wordsquash spriteslice)

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$dir" >"$dir/cpack.log" 2>&1 ||
  { cat "$dir/cpack.log"; echo "FAIL: cpack"; exit 1; }
debs=("$dir"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { ls -l "$dir"; echo "FAIL: expected one .deb"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
# Debian's rule for package names: lower case letters, digits, + - and .
field Package | grep -Eq '^[a-z0-9][a-z0-9+.-]+$' || fail "Package '$(field Package)' is no Debian package name"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
for f in Maintainer Section Description; do
  [ -n "$(field $f)" ] || fail "no $f field"
done
field Maintainer | grep -Eq '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' || fail "Maintainer is not 'Name <address>'"
field Depends | grep -Eq '(^|, )libc6( |,|$)' || fail "Depends '$(field Depends)' does not name libc6: shlibdeps did not run"
[ "$(field Description | wc -l)" -gt 1 ] || fail "no extended description"
dpkg-deb -I "$deb" >/dev/null || fail "dpkg-deb -I cannot read it"

# The file list: every regular file and directory, as dpkg-deb -c shows it.
listing=$(dpkg-deb -c "$deb")
expected_files=$(for p in "${programs[@]}"; do
  echo "-rwxr-xr-x root/root ./usr/bin/$p"
  echo "-rw-r--r-- root/root ./usr/share/man/man1/$p.1.gz"
done | sort)
actual_files=$(awk '$1 !~ /^d/ {print $1, $2, $6}' <<<"$listing" | sort)
[ "$actual_files" = "$expected_files" ] ||
  fail "files differ from the four programs and man pages:$(diff <(echo "$expected_files") <(echo "$actual_files") | sed 's/^/  /')"
actual_dirs=$(awk '$1 ~ /^d/ {print $6}' <<<"$listing" | sort)
expected_dirs=$(printf '%s\n' ./usr/ ./usr/bin/ ./usr/share/ ./usr/share/man/ ./usr/share/man/man1/ | sort)
[ "$actual_dirs" = "$expected_dirs" ] || fail "unexpected directories: $(echo $actual_dirs)"

# What is inside: stripped programs that run and hold no build path, man
# pages of the same version.
dpkg-deb -x "$deb" "$dir/root"
build_abs=$(cd "$build" && pwd -P)
for p in "${programs[@]}"; do
  bin=$dir/root/usr/bin/$p
  file -b "$bin" | grep -q 'ELF.*, stripped' || fail "$p is not a stripped ELF program: $(file -b "$bin")"
  ! grep -aqF "$build_abs" "$bin" || fail "$p holds the build path $build_abs"
  "$bin" >/dev/null 2>&1 </dev/null && fail "$p without arguments ended with status 0"
  page=$dir/root/usr/share/man/man1/$p.1.gz
  gzip -t "$page" || fail "$p.1.gz is not gzip data"
  zcat "$page" | grep -q "^\.TH .* $version\"" || fail "$p.1.gz does not carry version $version"
done
exit $status
