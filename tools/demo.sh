#!/usr/bin/env bash
# Builds the converters and runs each on the samples in samples/, showing what
# it made of them, and runs the demo program of samples/ in the 6502
# simulator. The build is one of its own without the tests, so it needs no
# GoogleTest. Nothing outside build/ is written; the status is 1 if any
# result is not what it should be.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh demo
build=build/demo-programs
echo "== building the converters in $build (about 10 s the first time)"
mkdir -p "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCONVERTERS_TESTS=OFF >"$build/log" 2>&1 &&
  cmake --build "$build" -j "$(nproc)" >>"$build/log" 2>&1 ||
  { cat "$build/log"; echo "the build failed"; exit 1; }
bin=$build/bin
out=build/demo
rm -rf "$out"
mkdir -p "$out"
size() { stat -c %s "$1"; }
percent() { awk -v part="$1" -v whole="$2" 'BEGIN { printf "%.1f %%", 100 * part / whole }'; }
broken=0

echo "== squashimg / unsquashimg: pack and restore the sample pictures"
for f in samples/*.pic; do
  name=$(basename "$f")
  "$bin/squashimg" "$f" "$out/$name.packed"
  "$bin/unsquashimg" "$out/$name.packed" "$out/$name.restored"
  from=$(size "$f") to=$(size "$out/$name.packed")
  change=$(percent "$to" "$from")
  # Data with no runs grows, by at most one byte in 128.
  [ "$to" -le "$from" ] || change="$change: grew by $((to - from)) bytes"
  if cmp -s "$f" "$out/$name.restored"; then verdict="round trip holds"; else verdict="ROUND TRIP BROKEN"; broken=1; fi
  printf '%-16s %8d bytes -> %8d packed (%s), %s\n' "$name" "$from" "$to" "$change" "$verdict"
done

echo "== spriteslice: band planes of the sample sprite blocks"
for f in samples/*.bin; do
  name=$(basename "$f")
  report=$("$bin/spriteslice" "$f" "$out/$name.band")
  n=$(( ($(size "$f") + 63) / 64 ))
  # The last plane of the band file is byte 63 of every block, in block order.
  trailer=$(tail -c "$n" "$out/$name.band" | od -An -v -tx1 | tr -d ' \n')
  expected=$(for ((k = 0; k < n; k++)); do
    dd if="$f" bs=1 skip=$((64 * k + 63)) count=1 2>/dev/null
  done | od -An -v -tx1 | tr -d ' \n')
  if [ "$trailer" = "$expected" ]; then verdict="trailer plane holds byte 63 of each block"; else verdict="TRAILER PLANE WRONG"; broken=1; fi
  printf '%-16s %8d bytes -> %8d band bytes (31 x %d), "%s", %s\n' "$name" "$(size "$f")" \
    "$(size "$out/$name.band")" "$n" "$report" "$verdict"
done
echo
echo "== wordsquash: pack the words of the sample text"
src=samples/text.asm
"$bin/wordsquash" "$src" "$out/text.asm" >"$out/text.report"
# What the target program holds: the strings as dasm assembles them, before
# and after, the dictionary apart (it starts at the first word's label).
assemble() {  # assemble <source> <name>: build/demo/<name>.bin and .sym
  { printf '\tprocessor 6502\n\torg 0\n'; cat "$1"; } >"$out/$2.in.asm"
  dasm "$out/$2.in.asm" -o"$out/$2.bin" -f3 -s"$out/$2.sym" -v0 >/dev/null
}
assemble "$src" plain
assemble "$out/text.asm" packed
plain=$(size "$out/plain.bin")
total=$(size "$out/packed.bin")
first=$(awk '$1 == "mostusedword0" { print $2 }' "$out/packed.sym")
text=$((${first:+16#$first} + 0))
[ -n "$first" ] || text=$total
printf '%-16s %8d bytes of strings -> %8d coded (%s), %d with the dictionary (%s), as dasm assembles them\n' \
  "$(basename "$src")" "$plain" "$text" "$(percent "$text" "$plain")" "$total" "$(percent "$total" "$plain")"
echo "wordsquash's report:"
lines=$(wc -l <"$out/text.report")
head -n 8 "$out/text.report" | sed 's/^/   /'
echo "   ... ($((lines - 10)) more ranking lines)"
tail -n 2 "$out/text.report" | sed 's/^/   /'
printf '(as source text: %d bytes -> %d, the codes written as numbers and the dictionary added)\n' \
  "$(size "$src")" "$(size "$out/text.asm")"

echo
echo "== wordsquash: a small made-up source with flaws"
# A backquote inside a string, a joiner that takes the closing quote, and a
# string cut by a zero byte: the destination is written, the flaws are listed
# after the report, and the status is 3.
printf '%s\n' \
  'look:   dc.b "You see the lamp. Type `take lamp'"'"' to take it",0' \
  'grade:  dc.b "Grade B+", len, "the lamp is lit",0' \
  'lamp:   dc.b "The lamp is old",0' >"$out/flawed.asm"
printf 'cut:    dc.b "the end\0",0\n' >>"$out/flawed.asm"
sed 's/^/   /' "$out/flawed.asm" | tr '\0' '@'
echo "   (@ stands for the zero byte)"
status=0
"$bin/wordsquash" "$out/flawed.asm" "$out/flawed.dict.asm" || status=$?
echo "exit status $status; the rewritten text:"
[ $status -eq 3 ] || { echo "(STATUS $status, NOT 3)"; broken=1; }
head -n 4 "$out/flawed.dict.asm" | sed 's/^/   /'
echo

echo "== target routines: the demo program of samples/ in the 6502 simulator"
vars=(OUT="$PWD/$out/make" SQUASHIMG="$PWD/$bin/squashimg"
      WORDSQUASH="$PWD/$bin/wordsquash")
make -s -C samples "${vars[@]}" "$PWD/$out/make/demo.bin" >/dev/null
make -s -C samples "${vars[@]}" demo | tee "$out/demo.txt"
# It unpacks level1.pck and prints its size and sum, then expands the
# messages msg0 to msg3 of text.dict.asm and prints them: the sample's
# strings folded to upper case, joiners dropped.
sum=$(od -An -v -tu1 samples/level1.pic | awk '{ for (i = 1; i <= NF; i++) s += $i }
  END { printf "%04X", s % 65536 }')
if grep -q "sum of the bytes \$$sum\$" "$out/demo.txt"; then
  echo "(the sum is that of samples/level1.pic)"
else
  echo "(SUM DIFFERS from samples/level1.pic: \$$sum)"
  broken=1
fi
perl -ne 'last if /^msg4:/; $on = 1 if /^msg0:/;
          if ($on && /dc\.b "([^"]*)"/) { ($s = $1) =~ tr/a-z+/A-Z/d; print "$s\n" }' \
  samples/text.asm >"$out/folded.txt"
if tail -n +2 "$out/demo.txt" | cmp -s - "$out/folded.txt"; then
  echo "(the text it printed equals the strings of msg0 to msg3 in samples/text.asm, folded to upper case without joiners)"
else
  echo "(THE TEXT IT PRINTED DIFFERS from the strings of msg0 to msg3 in samples/text.asm, folded:)"
  tail -n +2 "$out/demo.txt" | diff "$out/folded.txt" - || true
  broken=1
fi
exit $broken
