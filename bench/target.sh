#!/usr/bin/env bash
# Cycles per output byte of the target-side routines in target/, as the 6502
# simulator sim65 (Debian package cc65) counts them, and their code sizes:
# the depackers on the sample pictures packed by squashimg, the word
# expanders on the sample text and on English texts rewritten by wordsquash,
# the band routine on the sample sprites; then the cost of each kind of run
# and byte, from streams and texts made for it. Each figure is a run of the
# harness of tests/target less a run of the same harness that only sets the
# output pointer, divided by the bytes written. Cycle counts do not depend
# on the machine. Needs dasm and sim65.
# Usage: bench/target.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh bench
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
bin=build/release/bin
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
    "$bin/squashimg" "samples/$pic.pic" "$dir/stream.pck"
    packed=$(stat -c %s "$dir/stream.pck")
    set -- -DFAST=$fast -DPACKED="$packed" -DINPLACE=0 -DCHECK=0
    total=$(run depack_harness.asm "samples/$pic.pic" "$@")
    alone=$(run depack_harness.asm "samples/$pic.pic" "$@" -DSKIP=1)
    report "$name" "$pic.pic" "$(stat -c %s "samples/$pic.pic")" "$total" "$alone"
  done
  sizes+=("$name $(bytes sim_depack sim_depackend)")
done
# The stream depacker, fed by the harness's get routine (49 cycles a call:
# tests/target/stream_harness.asm), which the figures include.
for pic in title noise level1; do
  "$bin/squashimg" "samples/$pic.pic" "$dir/stream.pck"
  set -- -DPACKED="$(stat -c %s "$dir/stream.pck")" -DSIZE="$(stat -c %s "samples/$pic.pic")" -DCHECK=0
  total=$(run stream_harness.asm "samples/$pic.pic" "$@")
  alone=$(run stream_harness.asm "samples/$pic.pic" "$@" -DSKIP=1)
  report depack_stream "$pic.pic" "$(stat -c %s "samples/$pic.pic")" "$total" "$alone"
done
sizes+=("depack_stream $(bytes sim_depack sim_depackend)")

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
  "$bin/wordsquash" "$source" "$dir/text.asm" >/dev/null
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

# The band routine: every sprite of samples/sprites.bin back into a block;
# the bytes column counts sprites.
"$bin/spriteslice" samples/sprites.bin "$dir/sprites.band" >/dev/null
count=$(($(stat -c %s samples/sprites.bin) / 64))
# The blocks as the harness leaves them: $FF where the routine writes nothing.
perl -e 'local $/; my $s = <STDIN>; for (my $k = 0; $k < length $s; $k += 64) {
           print "\xFF" x 18, substr($s, $k + 18, 30), "\xFF" x 15, substr($s, $k + 63, 1) }' \
  <samples/sprites.bin >"$dir/blocks.bin"
total=$(run band_harness.asm "$dir/blocks.bin" -DCOUNT=$count -DCHECK=0)
alone=$(run band_harness.asm "$dir/blocks.bin" -DCOUNT=$count -DCHECK=0 -DSKIP=1)
report sprite_band sprites.bin "$count" "$total" "$alone"
sizes+=("sprite_band $(bytes sim_band sim_bandend)")

# What the cost of each kind of byte and run is, from streams and texts made
# for it: a run of n bytes costs a + b n on average over the places where
# its bytes fall, from runs of two lengths; a byte of text below 96 and a
# word code k of L characters, from texts of only those.
echo
costs() {  # costs <name> <harness options...>: depacks runs of two lengths
  local name=$1 kind n runs total alone c8 c128
  shift
  for kind in literal repeat; do
    for n in 16 128; do
      runs=$((16384 / n))
      perl -e '($kind, $n, $runs) = @ARGV; for $r (1 .. $runs) {
                 if ($kind eq "literal") { print chr($n - 1), map { chr(($r * 7 + $_) % 256) } 1 .. $n }
                 else { print chr($n + 127), chr($r % 256) } }' "$kind" "$n" "$runs" >"$dir/stream.pck"
      "$bin/unsquashimg" "$dir/stream.pck" "$dir/expected.bin"
      set -- "$@" -DPACKED="$(stat -c %s "$dir/stream.pck")"
      total=$(run "$harness" "$dir/expected.bin" "$@")
      alone=$(run "$harness" "$dir/expected.bin" "$@" -DSKIP=1)
      eval "c$n=\$(echo \"($total - $alone) / $runs\" | bc -l)"
      set -- "${@:1:$(($# - 1))}"
    done
    printf '%-13s %-13s a run of n bytes: %6.1f + %5.2f n cycles\n' "$name" "$kind" \
      "$(echo "$c16 - 16 * ($c128 - $c16) / 112" | bc -l)" "$(echo "($c128 - $c16) / 112" | bc -l)"
  done
}
harness=depack_harness.asm
costs depack_small -DFAST=0 -DINPLACE=0 -DCHECK=0
costs depack_fast -DFAST=1 -DINPLACE=0 -DCHECK=0
harness=stream_harness.asm
costs depack_stream -DCHECK=0

# Texts: 8192 bytes below 96, then those and 2048 codes of entry k, of L
# characters, in a dictionary of 160 entries.
dictionary() {  # the entries: entry 1 of 10 characters, the others of 2
  for k in $(seq 0 159); do
    if [ "$k" = 1 ]; then echo "mostusedword$k: dc.b \"ABCDEFGHIJ\""; else echo "mostusedword$k: dc.b \"AB\""; fi
  done
  echo "wordlengthtbl:"
  for k in $(seq 0 159); do [ "$k" = 1 ] && echo " dc.b 10" || echo " dc.b 2"; done
}
text() {  # text <k or -1 for none>: text.asm and the expected folded.bin
  perl -e '($k) = @ARGV; for (1 .. 128) { print " dc.b \"", "!" x 64, "\"\n" }
           if ($k >= 0) { for (1 .. 64) { print " dc.b ", join(",", (96 + $k) x 32), "\n" } }' -- "$1" >"$dir/text.asm"
  dictionary >>"$dir/text.asm"
  perl -e '($k) = @ARGV; print "!" x 8192; print +($k == 1 ? "ABCDEFGHIJ" : "AB") x 2048 if $k >= 0' -- "$1" >"$dir/folded.bin"
}
for fast in 0 1; do
  routine=$([ $fast = 1 ] && echo expand_fast || echo expand_words)
  text -1
  total=$(run expand_harness.asm "$dir/folded.bin" -DFAST=$fast -DPUT=0 -DCHECK=0)
  alone=$(run expand_harness.asm "$dir/folded.bin" -DFAST=$fast -DPUT=0 -DCHECK=0 -DSKIP=1)
  plain=$((total - alone))
  printf '%-13s %-13s a byte below 96: %5.1f cycles\n' "$routine" text "$(echo "$plain / 8192" | bc -l)"
  for case in "0 2" "1 10" "100 2" "159 2"; do
    set -- $case
    text "$1"
    total=$(run expand_harness.asm "$dir/folded.bin" -DFAST=$fast -DPUT=0 -DCHECK=0)
    alone=$(run expand_harness.asm "$dir/folded.bin" -DFAST=$fast -DPUT=0 -DCHECK=0 -DSKIP=1)
    printf '%-13s %-13s word code, k = %3d, L = %2d: %5.1f cycles\n' "$routine" text "$1" "$2" \
      "$(echo "($total - $alone - $plain) / 2048" | bc -l)"
  done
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
