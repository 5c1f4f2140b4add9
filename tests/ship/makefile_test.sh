#!/usr/bin/env bash
# Runs samples/Makefile in a folder of its own, with small sources made here
# and the built programs passed as variables: the first run makes every
# target with the bytes the programs make on their own, the second does
# nothing, a touched source redoes only its own target, a converter that
# fails leaves no target behind, and the program rule assembles the
# converted data with dasm.
# Usage: makefile_test.sh <Makefile> <squashimg> <wordsquash> <spriteslice>
set -euo pipefail
source "$(dirname "$0")/require.sh"
require make make
makefile=$1 squashimg=$2 wordsquash=$3 spriteslice=$4

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cp "$makefile" "$dir/Makefile"
cd "$dir"
printf 'AAAAAAAABCDEFFFFFFFF' >title.pic
head -c 300 /dev/zero >blank.pic
cat >text.asm <<'TEXT'
start:  dc.b "the cave is dark",0
hall:   dc.b "The hall is dark. A cave+man waits!",0
        dc.b "Dark cave",0
end:    rts
TEXT
for i in $(seq 0 99); do printf '%02x' "$i"; done >sprites.bin
mkdir originals && cp title.pic blank.pic text.asm sprites.bin originals/

vars=(SQUASHIMG="$squashimg" WORDSQUASH="$wordsquash" SPRITESLICE="$spriteslice" OUT="$dir/out")
targets=(out/title.pck out/blank.pck out/text.dict.asm out/sprites.band)

make --no-print-directory "${vars[@]}" >first.log 2>&1 || { cat first.log; fail "first make run failed"; }
for t in "${targets[@]}"; do
  [ -f "$t" ] || { cat first.log; fail "first run did not make $t"; }
done
for f in title.pic blank.pic text.asm sprites.bin; do
  cmp -s "$f" "originals/$f" || fail "make changed the source $f"
done

# The rules pass the source first and the destination second.
mkdir direct
"$squashimg" title.pic direct/title.pck
"$wordsquash" text.asm direct/text.dict.asm >/dev/null
"$spriteslice" sprites.bin direct/sprites.band >/dev/null
for t in title.pck text.dict.asm sprites.band; do
  cmp -s "out/$t" "direct/$t" || fail "out/$t differs from a direct run of its converter"
done

make -q "${vars[@]}" || fail "make -q after the first run: targets not up to date"
second=$(make --no-print-directory "${vars[@]}" 2>&1)
case $second in
  *"Nothing to be done"*) ;;
  *) echo "$second"; fail "second make run did something" ;;
esac

# A source newer than its target redoes that target and no other. The
# files are first set back in time, so that no time stamp lies ahead.
touch -d '-10 minutes' title.pic blank.pic text.asm sprites.bin
touch -d '-5 minutes' "${targets[@]}"
touch title.pic
make -q "${vars[@]}" && fail "make -q misses the touched source title.pic"
third=$(make --no-print-directory "${vars[@]}" 2>&1)
case $third in *title.pck*) ;; *) echo "$third"; fail "title.pck was not redone" ;; esac
case $third in *blank.pck* | *text.dict.asm* | *sprites.band*) echo "$third"; fail "more than title.pck was redone" ;; esac
make -q "${vars[@]}" || fail "not up to date after redoing title.pck"

# A converter that writes part of its destination and fails leaves no target.
printf '#!/bin/sh\nprintf x >"$2"\nexit 2\n' >broken && chmod +x broken
touch blank.pic
make "${vars[@]}" SQUASHIMG="$dir/broken" >broken.log 2>&1 && fail "make succeeded with a failing converter"
[ -e out/blank.pck ] && fail "a failed conversion left out/blank.pck behind"

# The program rule assembles a main source with the converted data.
# Where dasm is missing, the checks above have run and the test is skipped.
require dasm dasm
printf '\tprocessor 6502\n\torg 0\n\tinclude "text.dict.asm"\n\tincbin "title.pck"\n\tincbin "sprites.band"\n' >main.asm
make "${vars[@]}" program >program.log 2>&1 || { cat program.log; fail "make program failed"; }
[ -s out/program.bin ] || fail "make program made no out/program.bin"
make -q "${vars[@]}" program || fail "make -q program after building it: not up to date"

echo "ok"
