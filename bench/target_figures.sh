#!/usr/bin/env bash
# The figures of the routines in target/, as the 6502 simulator sim65
# (Debian package cc65) counts them, printed as the tables of target/README.md
# between its figure marks: code sizes, stack use, the lowest S that
# depack_fast takes, and cycles, on the samples and on streams and texts
# made for each kind of run and byte. tests/target/figures_test.cc holds the
# README to this output; bench/target.sh prints it too. Cycle counts do not
# depend on the machine.
#
# Every cycle figure is that of the call: a run of a harness of tests/target
# less a run of the same harness without the JSR (SKIP=1), so the JSR, the
# routine and its RTS, nothing else. Stack use is the depth of the stack page
# that a call changes, its return address included, from runs with the page
# filled with $00 and with $FF. Needs dasm, sim65, perl and bc.
# Usage: SQUASHIMG=... UNSQUASHIMG=... WORDSQUASH=... SPRITESLICE=...
#          bench/target_figures.sh <work folder> [<text source>...]
# Each text source (an assembler source of dc.b lines) adds a row of
# cycles per character, after the tables.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
texts=("$@")
mkdir -p "$dir"
cd "$root"

run() {  # run <harness> <expected output> <dasm options...>: prints the cycles
  local harness=$1 expected=$2 size
  size=$(stat -c %s "$expected")
  shift 2
  assemble "$harness" -DSIZE="$size" "$@"
  # sim65 -c writes "N cycles" right after the program's output.
  sim65 -c "$dir/program.bin" >"$dir/run.out"
  if ! grep -q -- -DSKIP=1 <<<"$*" && ! head -c "$size" "$dir/run.out" | cmp -s - "$expected"; then
    echo "wrong output from $harness $*" >&2
    exit 1
  fi
  tail -c +$((size + 1)) "$dir/run.out" | awk '{ print $1 }'
}
assemble() {  # assemble <harness> <dasm options...>
  local harness=$1
  shift
  dasm "tests/target/$harness" -o"$dir/program.bin" -f3 -s"$dir/program.sym" -I"$dir" -Itarget -Itests/target \
    -v0 "$@" >"$dir/dasm.log" || { cat "$dir/dasm.log" >&2; exit 1; }
}
call() {  # call <harness> <expected output> <dasm options...>: the call's cycles
  local total alone
  total=$(run "$@")
  alone=$(run "$@" -DSKIP=1)
  echo $((total - alone))
}
bytes() {  # bytes <label> <label after>: the distance in the last symbol file
  local from to
  from=$(awk -v l="$1" '$1 == l { print $2 }' "$dir/program.sym")
  to=$(awk -v l="$2" '$1 == l { print $2 }' "$dir/program.sym")
  echo $((16#$to - 16#$from))
}
stack() {  # stack <harness> <dasm options...>: the bytes of the stack page a call changes
  local harness=$1 fill deepest=256
  shift
  for fill in 0 255; do
    assemble "$harness" "$@" -DCHECK=0 -DSTACK=$fill
    sim65 "$dir/program.bin" >"$dir/stack.out"
    local first
    first=$(od -An -v -tu1 "$dir/stack.out" | awk -v f=$fill '
      { for (i = 1; i <= NF; i++) if ($i != f && !found) { found = 1; print n } else n++ }
      END { if (!found) print n }')
    [ "$first" -lt "$deepest" ] && deepest=$first
  done
  echo $((256 - deepest))
}
div() {  # div <a> <b> <decimals>
  printf "%.${3}f" "$(echo "$1 / $2" | bc -l)"
}

# The data: the samples converted, and the blocks that the band harness
# leaves, $FF where the routine writes nothing.
"$SQUASHIMG" samples/title.pic "$dir/title.pck"
"$SQUASHIMG" samples/noise.pic "$dir/noise.pck"
"$SQUASHIMG" samples/level1.pic "$dir/level1.pck"
blocks() {  # blocks <sprite file> <band harness output>
  perl -e 'local $/; my $s = <STDIN>; for (my $k = 0; $k < length $s; $k += 64) {
             print "\xFF" x 18, substr($s, $k + 18, 30), "\xFF" x 15, substr($s, $k + 63, 1) }' <"$1" >"$2"
}

# fold <source> <expected output>: the text that the expanders must give,
# the strings of the source folded to upper case, their joiners dropped
# (plain strings: one per line, no quote, no joiner at an end).
fold() {
  {
    printf '\tprocessor 6502\n\torg 0\n'
    perl -pe 's/"([^"]*)"/my $s = $1; $s =~ tr|a-z+|A-Z|d; "\"$s\""/ge' "$1"
  } >"$dir/folded.asm"
  dasm "$dir/folded.asm" -o"$2" -f3 -v0 >/dev/null
}

# Sizes and stack use, and the lowest S at depack_fast's JSR.
cp "$dir/level1.pck" "$dir/stream.pck"
packed=$(stat -c %s "$dir/stream.pck")
level1=samples/level1.pic
for fast in 0 1; do
  set -- depack_harness.asm -DFAST=$fast -DPACKED="$packed" -DINPLACE=0
  assemble "$@" -DSIZE=8000
  size[$fast]=$(bytes sim_depack sim_depackend)
  depth[$fast]=$(stack "$@" -DSIZE=8000)
done
failing=()  # the values of S at the JSR where depack_fast fails
for sp in $(seq 0 255); do
  assemble depack_harness.asm -DFAST=1 -DPACKED="$packed" -DINPLACE=0 -DSIZE=8000 -DCHECK=0 -DSP=$sp
  sim65 "$dir/program.bin" >"$dir/run.out"
  head -c 8000 "$dir/run.out" | cmp -s - "$level1" || failing+=("$(printf '$%02X' "$sp")")
done
for put in 0 1; do
  set -- stream_harness.asm -DPACKED="$packed" -DSIZE=8000 -DPUT=$put
  assemble "$@"
  ssize[$put]=$(bytes sim_depack sim_depackend)
  sdepth[$put]=$(stack "$@")
done
"$WORDSQUASH" samples/text.asm "$dir/text.asm" >/dev/null
fold samples/text.asm "$dir/folded.bin"
for fast in 0 1; do
  for put in 0 1; do
    set -- expand_harness.asm -DFAST=$fast -DPUT=$put -DSIZE="$(stat -c %s "$dir/folded.bin")"
    assemble "$@"
    esize[$fast$put]=$(bytes sim_expand sim_expandend)
    edepth[$fast$put]=$(stack "$@")
  done
done
"$SPRITESLICE" samples/sprites.bin "$dir/sprites.band" >/dev/null
count=$(($(stat -c %s samples/sprites.bin) / 64))
assemble band_harness.asm -DCOUNT=$count
bsize=$(bytes sim_band sim_bandend)
bdepth=$(stack band_harness.asm -DCOUNT=$count)

echo '| routine | code | stack |'
echo '|---|---|---|'
echo "| \`depack_small\` | ${size[0]} bytes | ${depth[0]} bytes |"
never=${failing[*]}  # "$02 $03 $04" as "$02, $03 or $04"
never=${never// /, }
[ ${#failing[@]} -lt 2 ] || never="${never%, *} or ${never##*, }"
echo "| \`depack_fast\` | ${size[1]} bytes | ${depth[1]} bytes; S at the JSR must not be ${never:-anything} |"
echo "| \`depack_stream\` | ${ssize[0]} bytes, ${ssize[1]} with \`depackput\` | ${sdepth[0]} bytes, ${sdepth[1]} with \`depackput\` |"
echo "| \`expand_words\` | ${esize[00]} bytes, ${esize[01]} with \`expandput\` | ${edepth[00]} bytes, ${edepth[01]} with \`expandput\` |"
echo "| \`expand_fast\` | ${esize[10]} bytes, ${esize[11]} with \`expandput\` | ${edepth[10]} bytes, ${edepth[11]} with \`expandput\` |"
echo "| \`sprite_band\` | $bsize bytes | $bdepth bytes |"
echo

# Cycles per byte of the samples.
echo '| cycles per unpacked byte | title.pic | noise.pic | level1.pic |'
echo '|---|---|---|---|'
for fast in 0 1; do
  row="| \`$([ $fast = 1 ] && echo depack_fast || echo depack_small)\`"
  for pic in title noise level1; do
    cp "$dir/$pic.pck" "$dir/stream.pck"
    set -- -DFAST=$fast -DPACKED="$(stat -c %s "$dir/stream.pck")" -DINPLACE=0 -DCHECK=0
    row+=" | $(div "$(call depack_harness.asm "samples/$pic.pic" "$@")" "$(stat -c %s "samples/$pic.pic")" 2)"
  done
  echo "$row |"
done
row='| `depack_stream`, with the get routine of the tests'
for pic in title noise level1; do
  cp "$dir/$pic.pck" "$dir/stream.pck"
  set -- -DPACKED="$(stat -c %s "$dir/stream.pck")" -DCHECK=0
  row+=" | $(div "$(call stream_harness.asm "samples/$pic.pic" "$@")" "$(stat -c %s "samples/$pic.pic")" 2)"
done
echo "$row |"
echo

# The cost of each kind of run: a run of n bytes costs a + b n on average
# over the places where its bytes fall, from streams of runs of 16 and of
# 128 bytes.
echo '| cycles | a literal run of n bytes | a repeat run of n bytes |'
echo '|---|---|---|'
runs() {  # runs <literal or repeat> <n>: stream.pck of 16384 bytes in runs of n, and expected.bin
  perl -e '($kind, $n) = @ARGV; for $r (1 .. 16384 / $n) {
             if ($kind eq "literal") { print chr($n - 1), map { chr(($r * 7 + $_) % 256) } 1 .. $n }
             else { print chr($n + 127), chr($r % 256) } }' "$1" "$2" >"$dir/stream.pck"
  "$UNSQUASHIMG" "$dir/stream.pck" "$dir/expected.bin"
}
costs() {  # costs <label> <harness> <harness options...>
  local label=$1 harness=$2 kind n runs row
  local -A c
  shift 2
  row="| $label"
  for kind in literal repeat; do
    for n in 16 128; do
      runs=$((16384 / n))
      runs "$kind" "$n"
      c[$n]=$(call "$harness" "$dir/expected.bin" "$@" -DPACKED="$(stat -c %s "$dir/stream.pck")")
      c[$n]=$(echo "${c[$n]} / $runs" | bc -l)
    done
    row+=" | $(printf '%.1f' "$(echo "${c[16]} - 16 * (${c[128]} - ${c[16]}) / 112" | bc -l)")"
    row+=" + $(printf '%.2f' "$(echo "(${c[128]} - ${c[16]}) / 112" | bc -l)") n"
  done
  echo "$row |"
}
costs '`depack_small`' depack_harness.asm -DFAST=0 -DINPLACE=0 -DCHECK=0
costs '`depack_fast`' depack_harness.asm -DFAST=1 -DINPLACE=0 -DCHECK=0
costs '`depack_stream`, with the get routine of the tests' stream_harness.asm -DCHECK=0
# The streams above end with a page, as the output starts one. Moved 255
# bytes up, the output puts that many bytes into streamend's page, where
# depack_stream compares the low bytes too: what each of them costs more.
row='| `depack_stream`, more for each byte written in the page of `streamend`, 255 at most a call'
for kind in literal repeat; do
  runs "$kind" 16
  set -- stream_harness.asm "$dir/expected.bin" -DCHECK=0 -DPACKED="$(stat -c %s "$dir/stream.pck")"
  row+=" | $(div $(($(call "$@" -DOUTGAP=255) - $(call "$@"))) 255 2)"
done
echo "$row |"
echo

# The expanders: on the sample text; then on texts of 8192 bytes below 96, and those and 2048 codes of entry k of L characters,
# in a dictionary of 160 entries.
per_character() {  # per_character <source> <fast>: cycles per character
  "$WORDSQUASH" "$1" "$dir/text.asm" >/dev/null
  fold "$1" "$dir/folded.bin"
  div "$(call expand_harness.asm "$dir/folded.bin" -DFAST="$2" -DPUT=0 -DCHECK=0)" "$(stat -c %s "$dir/folded.bin")" 2
}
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
cases=("0 2" "1 10" "100 2" "159 2")
for fast in 0 1; do
  sample[$fast]=$(per_character samples/text.asm $fast)
  if [ $fast = 1 ]; then
    "$WORDSQUASH" samples/text.asm "$dir/text.asm" >/dev/null
    fold samples/text.asm "$dir/folded.bin"
    init=$(($(run expand_harness.asm "$dir/folded.bin" -DFAST=1 -DPUT=0 -DCHECK=0 -DSKIP=1) -
            $(run expand_harness.asm "$dir/folded.bin" -DFAST=1 -DPUT=0 -DCHECK=0 -DSKIP=1 -DINIT=0)))
  fi
  text -1
  plain=$(call expand_harness.asm "$dir/folded.bin" -DFAST=$fast -DPUT=0 -DCHECK=0)
  below[$fast]=$(div "$plain" 8192 1)
  for i in "${!cases[@]}"; do
    set -- ${cases[$i]}
    text "$1"
    code[$fast$i]=$(div "$(($(call expand_harness.asm "$dir/folded.bin" -DFAST=$fast -DPUT=0 -DCHECK=0) - plain))" 2048 1)
  done
done
echo '| cycles, writing to memory | `expand_words` | `expand_fast` |'
echo '|---|---|---|'
echo "| a character of samples/text.asm, on average | ${sample[0]} | ${sample[1]} |"
echo "| a byte below 96 | ${below[0]} | ${below[1]} |"
for i in "${!cases[@]}"; do
  set -- ${cases[$i]}
  echo "| word code 96 + k, k = $1, of L = $2 characters | ${code[0$i]} | ${code[1$i]} |"
done
echo "| \`expandinit\`, once, for the dictionary of samples/text.asm | | $init |"
echo

# The band routine: every sprite of a band file back into a block, for
# samples/sprites.bin and random sprites; the cost depends on N.
echo '| cycles per sprite, every sprite of the file in turn | N | `sprite_band` |'
echo '|---|---|---|'
band() {  # band <sprite file> <label>
  local n
  n=$(($(stat -c %s "$1") / 64))
  "$SPRITESLICE" "$1" "$dir/sprites.band" >/dev/null
  blocks "$1" "$dir/blocks.bin"
  echo "| $2 | $n | $(div "$(call band_harness.asm "$dir/blocks.bin" -DCOUNT=$n -DCHECK=0)" $n 2) |"
}
perl -e 'srand(1); print map { chr(int(rand(256))) } 1 .. 64' >"$dir/one.bin"
perl -e 'srand(2); print map { chr(int(rand(256))) } 1 .. 256 * 64' >"$dir/many.bin"
band "$dir/one.bin" 'one sprite'
band samples/sprites.bin 'samples/sprites.bin'
band "$dir/many.bin" '256 sprites'

# Texts of the caller's, after the tables.
[ ${#texts[@]} = 0 ] || { echo; printf '%-24s %12s %12s\n' 'cycles per character' expand_words expand_fast; }
for source in "${texts[@]}"; do
  printf '%-24s %12s %12s\n' "$(basename "$source")" "$(per_character "$source" 0)" "$(per_character "$source" 1)"
done
