#!/usr/bin/env bash
# Runs the demo target of samples/Makefile in a folder of its own: the demo
# program, run in sim65, must print the size and the 16-bit sum of
# level1.pic, which it unpacked, and the first messages of text.asm, which
# it expanded: their strings folded to upper case, without joiners, one per
# line. Exits 77 (skipped) where dasm or sim65 is missing, unless CI=true.
# Usage: demo_test.sh <samples folder> <squashimg> <wordsquash>
set -euo pipefail
samples=$1 squashimg=$2 wordsquash=$3
fail() { echo "FAIL: $*"; exit 1; }
for tool in dasm sim65; do
  if ! command -v "$tool" >/dev/null; then
    [ "${CI:-}" = true ] && fail "$tool is not installed"
    echo "$tool is not installed: skipped"
    exit 77
  fi
done

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
vars=(OUT="$dir/out" SQUASHIMG="$squashimg" WORDSQUASH="$wordsquash")
# Build the program first, so that the demo target then only runs it.
make -s -C "$samples" "${vars[@]}" "$dir/out/demo.bin" >"$dir/make.log" 2>&1 ||
  { cat "$dir/make.log"; fail "making demo.bin failed"; }
make -s -C "$samples" "${vars[@]}" demo >"$dir/printed" 2>&1 ||
  { cat "$dir/printed"; fail "make demo failed"; }

picture=$samples/level1.pic
sum=$(od -An -v -tu1 "$picture" | awk '{ for (i = 1; i <= NF; i++) s += $i } END { printf "%04X", s % 65536 }')
printf 'level1.pck unpacked to $%04X bytes, sum of the bytes $%s\n' "$(stat -c %s "$picture")" "$sum" \
  >"$dir/expected"
# The strings of the lines from msg0 up to msg4, folded, joiners dropped.
perl -ne 'last if /^msg4:/; $on = 1 if /^msg0:/;
          if ($on && /dc\.b "([^"]*)"/) { ($s = $1) =~ tr/a-z+/A-Z/d; print "$s\n" }' \
  "$samples/text.asm" >>"$dir/expected"
[ "$(wc -l <"$dir/expected")" -gt 2 ] || fail "no messages found in text.asm"
diff "$dir/expected" "$dir/printed" || fail "the demo printed something else"
echo "ok"
