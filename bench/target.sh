#!/usr/bin/env bash
# Cycles per output byte of the target-side routines in target/, as the 6502
# simulator sim65 (Debian package cc65) counts them, and their code sizes:
# both depackers on the sample pictures packed by squashimg, the word
# expander on the sample text rewritten by wordsquash. Each figure is a run
# of the harness of tests/target less a run of the same harness that only
# sets the output pointer, divided by the bytes written. Cycle counts do not
# depend on the machine. Needs dasm and sim65.
# Usage: bench/target.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j 6 >/dev/null
bin=build/release/src
dir=${BENCH_DIR:-build/bench}/target
rm -rf "$dir"
mkdir -p "$dir"

run() {  # run <harness> <expected output> <dasm options...>: prints the cycles
  local harness=$1 expected=$2 size
  size=$(stat -c %s "$expected")
  shift 2
  dasm "tests/target/$harness" -o"$dir/program.bin" -f3 -s"$dir/program.sym" -I"$dir" -Itarget -Itests/target \
    -v0 -DSIZE="$size" "$@" >"$dir/dasm.log" || { cat "$dir/dasm.log" >&2; exit 1; }
  # sim65 -c writes "N cycles" right after the program's output.
  sim65 -c "$dir/program.bin" >"$dir/run.out"
  if ! grep -q -- -DSKIP=1 <<<"$*" && ! head -c "$size" "$dir/run.out" | cmp -s - "$expected"; then
    echo "wrong output from $harness $*" >&2
    exit 1
  fi
  tail -c +$((size + 1)) "$dir/run.out" | awk '{ print $1 }'
}
bytes() {  # bytes <label> <label after>: the distance in the last symbol file
  local from to
  from=$(awk -v l="$1" '$1 == l { print $2 }' "$dir/program.sym")
  to=$(awk -v l="$2" '$1 == l { print $2 }' "$dir/program.sym")
  echo $((16#$to - 16#$from))
}
report() {  # report <routine> <data> <bytes> <cycles> <harness cycles>
  printf '%-13s %-13s %8d %10d %8.2f\n' "$1" "$2" "$3" $(($4 - $5)) \
    "$(echo "($4 - $5) / $3" | bc -l)"
}

printf '%-13s %-13s %8s %10s %8s\n' routine data bytes cycles per_byte
for fast in 0 1; do
  name=$([ $fast = 1 ] && echo depack_fast || echo depack_small)
  for pic in title noise level1; do
    "$bin/codec/squashimg" "samples/$pic.pic" "$dir/stream.pck"
    packed=$(stat -c %s "$dir/stream.pck")
    set -- -DFAST=$fast -DPACKED="$packed" -DINPLACE=0 -DCHECK=0
    total=$(run depack_harness.asm "samples/$pic.pic" "$@")
    alone=$(run depack_harness.asm "samples/$pic.pic" "$@" -DSKIP=1)
    report "$name" "$pic.pic" "$(stat -c %s "samples/$pic.pic")" "$total" "$alone"
  done
  sizes+=("$name $(bytes sim_depack sim_depackend)")
done

# English texts as assembler sources, a labelled dc.b line for each line,
# with what wordsquash would take for a joiner (+), a quote or a byte from
# 96 up that is no letter made a blank: the fortunes of the Debian package
# fortunes-min and the GPL of base-files, where they are installed.
to_source() {  # to_source <text file> <source>
  perl -ne 'chomp; tr/\t"/ \x27/; s/[^\x20-\x2a\x2c-\x5f\x61-\x7a]/ /g; print "line$.: dc.b \"$_\",13\n"' "$1" >"$2"
}
texts=(samples/text.asm)
for text in /usr/share/games/fortunes/fortunes /usr/share/common-licenses/GPL-3; do
  if [ -r "$text" ]; then
    to_source "$text" "$dir/$(basename "$text").asm"
    texts+=("$dir/$(basename "$text").asm")
  fi
done
for source in "${texts[@]}"; do
  name=$(basename "$source")
  "$bin/wordsquash/wordsquash" "$source" "$dir/text.asm" >/dev/null
  # The expected text: the source with its strings folded to upper case and
  # their joiners dropped (the strings are plain: one per line, no quote, no
  # joiner at an end).
  {
    printf '\tprocessor 6502\n\torg 0\n'
    perl -pe 's/"([^"]*)"/my $s = $1; $s =~ tr|a-z+|A-Z|d; "\"$s\""/ge' "$source"
  } >"$dir/folded.asm"
  dasm "$dir/folded.asm" -o"$dir/folded.bin" -f3 -v0 >/dev/null
  size=$(stat -c %s "$dir/folded.bin")
  for fast in 0 1; do
    routine=$([ $fast = 1 ] && echo expand_fast || echo expand_words)
    total=$(run expand_harness.asm "$dir/folded.bin" -DFAST=$fast -DPUT=0 -DCHECK=0)
    alone=$(run expand_harness.asm "$dir/folded.bin" -DFAST=$fast -DPUT=0 -DCHECK=0 -DSKIP=1)
    report "$routine" "$name" "$size" "$total" "$alone"
    if [ $fast = 1 ]; then
      bare=$(run expand_harness.asm "$dir/folded.bin" -DFAST=1 -DPUT=0 -DCHECK=0 -DSKIP=1 -DINIT=0)
      inits+=("expandinit $name $((alone - bare))")
    fi
  done
done
for fast in 0 1; do
  run expand_harness.asm "$dir/folded.bin" -DFAST=$fast -DPUT=0 -DCHECK=0 >/dev/null
  sizes+=("$([ $fast = 1 ] && echo expand_fast || echo expand_words) $(bytes sim_expand sim_expandend)")
done

echo
for i in "${inits[@]}"; do
  set -- $i
  printf '%-13s %-13s %8s %10d once\n' "$1" "$2" "" "$3"
done

echo
for s in "${sizes[@]}"; do
  set -- $s
  printf 'code size %-13s %4d bytes\n' "$1" "$2"
done
