#!/usr/bin/env bash
# Builds the Windows zip from a built tree into a temporary folder and checks
# it: one top folder holding the four programs, the routines of target/ with
# their README and the folders of their other forms in target/, README.md, LICENSE, the documentation but
# doc/hacking.md, and examples/ (samples/ and the example programs),
# nothing else, the copied files the same as the source's, every link of
# its documents leading to one of its files; the programs are stripped
# 64-bit console programs that import only DLLs every Windows has (-static:
# no runtime DLL of the compiler), hold no build path, and run.
# Usage: zip_package_test.sh <build dir> <version> <objdump> <emulator...>
set -euo pipefail
source "$(dirname "$0")/doc_links.sh"
build=$1 version=$2 objdump=$3
shift 3
emulator=("$@")
programs=(squashimg unsquashimg wordsquash spriteslice)
source=$(cd "$(dirname "$0")/../.." && pwd)

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$dir" >"$dir/cpack.log" 2>&1 ||
  { cat "$dir/cpack.log"; echo "FAIL: cpack"; exit 1; }
zips=("$dir"/*.zip)
[ ${#zips[@]} -eq 1 ] && [ -f "${zips[0]}" ] || { ls -l "$dir"; echo "FAIL: expected one .zip"; exit 1; }
zip=${zips[0]}
name=$(basename "$zip" .zip)
echo "package: $name.zip"
case $name in
  asm-converters-"$version"-windows-*) ;;
  *) fail "name $name does not carry the version $version" ;;
esac

# The file list, directories left out: the programs, the files copied from
# the source (<source file>:<zipped file>), and those the build made: the
# documents, whose links are rewritten, and the example programs.
copied=(LICENSE:LICENSE)
for f in "$source"/target/*.asm "$source"/target/*/*; do copied+=("${f#"$source"/}:${f#"$source"/}"); done
for f in "$source"/samples/Makefile "$source"/samples/*.{pic,bin,asm}; do
  copied+=("samples/${f##*/}:examples/${f##*/}")
done
made=(README.md target/README.md)
while read -r f; do made+=("$f"); done < <(cd "$source" && find doc -name '*.md' ! -name hacking.md)
for f in "$build"/installed/examples/*_example.asm; do made+=("examples/${f##*/}"); done
expected=$(for p in "${programs[@]}"; do echo "$name/$p.exe"; done
  for f in "${copied[@]#*:}" "${made[@]}"; do echo "$name/$f"; done)
actual=$(cmake -E tar tf "$zip" | grep -v '/$')
[ "$(sort <<<"$actual")" = "$(sort <<<"$expected")" ] ||
  fail "files differ:$(diff <(sort <<<"$expected") <(sort <<<"$actual") | sed 's/^/  /')"

mkdir "$dir/root"
(cd "$dir/root" && cmake -E tar xf "$zip")
build_abs=$(cd "$build" && pwd -P)
for p in "${programs[@]}"; do
  exe=$dir/root/$name/$p.exe
  [ -f "$exe" ] || continue
  headers=$("$objdump" -p "$exe")
  grep -q 'file format pei-x86-64' <<<"$headers" || fail "$p.exe is not a 64-bit Windows program"
  grep -q 'Subsystem.*(Windows CUI)' <<<"$headers" || fail "$p.exe is not a console program"
  ! grep -q '\.debug_' <<<"$("$objdump" -h "$exe")" || fail "$p.exe is not stripped"
  # Only the system's own DLLs.
  dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
  for dll in $dlls; do
    case $dll in
      kernel32.dll | msvcrt.dll | api-ms-win-crt-*.dll | ucrtbase.dll) ;;
      *) fail "$p.exe needs $dll" ;;
    esac
  done
  ! grep -aqF "$build_abs" "$exe" || fail "$p.exe holds the build path $build_abs"
  "${emulator[@]}" "$exe" >/dev/null 2>&1 </dev/null && fail "$p.exe without arguments ended with status 0"
done
for c in "${copied[@]}"; do
  f=${c#*:}
  [ ! -f "$dir/root/$name/$f" ] || cmp -s "$dir/root/$name/$f" "$source/${c%%:*}" || fail "$f differs from the source"
done
unpacked() { [ -e "$dir/root/$name/$1" ]; }
check_links unpacked "$dir/root/$name" $(cd "$dir/root/$name" && find . -name '*.md' | sed 's|^\./||') || status=1
exit $status
