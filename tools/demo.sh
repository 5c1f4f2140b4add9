#!/usr/bin/env bash
# Builds the converters and runs each on the samples in samples/, showing what
# it made of them. Nothing outside build/ is written.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
bin=build/release/src
out=build/demo
rm -rf "$out"
mkdir -p "$out"
size() { stat -c %s "$1"; }

echo "== squashimg / unsquashimg: pack and restore the sample pictures"
for f in samples/*.pic; do
  name=$(basename "$f")
  "$bin/codec/squashimg" "$f" "$out/$name.packed"
  "$bin/codec/unsquashimg" "$out/$name.packed" "$out/$name.restored"
  if cmp -s "$f" "$out/$name.restored"; then verdict="round trip holds"; else verdict="ROUND TRIP BROKEN"; fi
  printf '%-16s %8d bytes -> %8d packed (%3d%%), %s\n' "$name" "$(size "$f")" \
    "$(size "$out/$name.packed")" $((100 * $(size "$out/$name.packed") / $(size "$f"))) "$verdict"
done

echo "== spriteslice: band planes of the sample sprite blocks"
for f in samples/*.bin; do
  name=$(basename "$f")
  report=$("$bin/spriteslice/spriteslice" "$f" "$out/$name.band")
  n=$(( ($(size "$f") + 63) / 64 ))
  # The last plane of the band file is byte 63 of every block, in block order.
  trailer=$(tail -c "$n" "$out/$name.band" | od -An -v -tx1 | tr -d ' \n')
  expected=$(for ((k = 0; k < n; k++)); do
    dd if="$f" bs=1 skip=$((64 * k + 63)) count=1 2>/dev/null
  done | od -An -v -tx1 | tr -d ' \n')
  if [ "$trailer" = "$expected" ]; then verdict="trailer plane holds byte 63 of each block"; else verdict="TRAILER PLANE WRONG"; fi
  printf '%-16s %8d bytes -> %8d band bytes (31 x %d), "%s", %s\n' "$name" "$(size "$f")" \
    "$(size "$out/$name.band")" "$n" "$report" "$verdict"
done
echo
echo "== wordsquash: pack the words of the sample text"
src=samples/text.asm
"$bin/wordsquash/wordsquash" "$src" "$out/text.asm" >"$out/text.report"
lines=$(wc -l <"$out/text.report")
head -n 8 "$out/text.report"
echo "   ... ($((lines - 10)) more ranking lines)"
tail -n 2 "$out/text.report"
printf '%-16s %8d bytes of source -> %8d bytes rewritten with its tables\n' "$(basename "$src")" \
  "$(size "$src")" "$(size "$out/text.asm")"
if command -v dasm >/dev/null; then
  # Assemble both as the target program would, and compare the bytes of text.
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
  printf 'assembled: %d bytes of text -> %d bytes of codes and words (%d%%), %d with the dictionary (%d%%)\n' \
    "$plain" "$text" $((100 * text / plain)) "$total" $((100 * total / plain))
else
  echo "(dasm is not installed: the assembled sizes are not shown)"
fi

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
"$bin/wordsquash/wordsquash" "$out/flawed.asm" "$out/flawed.dict.asm" || status=$?
echo "exit status $status; the rewritten text:"
head -n 4 "$out/flawed.dict.asm" | sed 's/^/   /'
echo

echo "== target routines: the demo program of samples/ in the 6502 simulator"
if command -v sim65 >/dev/null && command -v dasm >/dev/null; then
  vars=(OUT="$PWD/$out/make" SQUASHIMG="$PWD/$bin/codec/squashimg"
        WORDSQUASH="$PWD/$bin/wordsquash/wordsquash")
  make -s -C samples "${vars[@]}" "$PWD/$out/make/demo.bin" >/dev/null
  make -s -C samples "${vars[@]}" demo | tee "$out/demo.txt"
  sum=$(od -An -v -tu1 samples/level1.pic | awk '{ for (i = 1; i <= NF; i++) s += $i }
    END { printf "%04X", s % 65536 }')
  if grep -q "sum of the bytes \$$sum\$" "$out/demo.txt"; then
    echo "(the sum is that of samples/level1.pic)"
  else
    echo "(SUM DIFFERS from samples/level1.pic: \$$sum)"
  fi
else
  echo "(sim65 or dasm is not installed: the demo program is not run)"
fi
