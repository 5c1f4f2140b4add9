#!/usr/bin/env bash
# Times squashimg and unsquashimg against `cat src > dest` on the same files,
# beside the same programs built with the plain byte-at-a-time paths (preset
# plain), so that the 16-byte paths' gain is a figure, and, with REFERENCE,
# beside a reference build; then the peak memory of both programs on a small
# and a large input. Each is timed twice, alike for every command: writing
# over the output of the run before (which each empties when it opens it, the
# shell's `>` for cat), and writing a new file (the outputs removed before
# every run); each run comes after a sync. The commands run in rounds of 5
# runs of each, all of them in each round, so that a change in the machine's
# load reaches them alike; a ratio printed is the middle one of the rounds'
# ratios of medians. Needs
# hyperfine and GNU time (Debian packages hyperfine and time). The data is
# made afresh, deterministically:
#   picture  256 MiB of picture-like rows (flat areas, gradients, dither)
#   noise    256 MiB of incompressible bytes
# Usage: bench/codec.sh [MiB]   (default 256)
#   ROUNDS=5 bench/codec.sh                 # rounds (default 3)
#   REFERENCE=fb94cc9 bench/codec.sh        # also against that build (bench/lib.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
tools/deps.sh bench
mib=${1:-256}
round_count=${ROUNDS:-3}
build release squashimg unsquashimg gen_picture
build plain squashimg unsquashimg
bin=build/release/bin
plain=build/plain/bin
gen=build/release/tools/gen/gen_picture
dir=${BENCH_DIR:-build/bench}
mkdir -p "$dir"
ref_squash= ref_unsquash=
if [ -n "${REFERENCE:-}" ]; then
  ref_squash=$(reference_program squashimg)
  ref_unsquash=$(reference_program unsquashimg)
fi

# Rows of a round: 1 cat; 2, 3 squashimg release, plain; 4, 5 unsquashimg
# release, plain; 6, 7 squashimg and unsquashimg of the reference.
printf '%-8s %-12s %-9s %9s %7s %7s' data program dest median_ms /cat /plain
[ -n "${REFERENCE:-}" ] && printf ' %7s' /ref
printf '\n'
for kind in picture noise; do
  src=$dir/$kind.$mib
  [ -s "$src" ] || "$gen" "$kind" $((mib << 20)) >"$src"
  "$bin/squashimg" "$src" "$src.packed"
  for dest in existing new; do
    outputs=(cat packed plain.packed restored plain.restored)
    commands=("cat $src > $dir/out.cat"
      "$bin/squashimg $src $dir/out.packed" "$plain/squashimg $src $dir/out.plain.packed"
      "$bin/unsquashimg $src.packed $dir/out.restored"
      "$plain/unsquashimg $src.packed $dir/out.plain.restored")
    if [ -n "${REFERENCE:-}" ]; then
      outputs+=(ref.packed ref.restored)
      commands+=("$ref_squash $src $dir/out.ref.packed" "$ref_unsquash $src.packed $dir/out.ref.restored")
    fi
    # Before each run of a command its own output is removed, or not, and
    # what the commands before it wrote is flushed (sync), so that no run
    # waits for the writing out of another command's output.
    prepare=()
    for out in "${outputs[@]}"; do
      if [ $dest = new ]; then prepare+=(--prepare "rm -f $dir/out.$out; sync"); else prepare+=(--prepare sync); fi
    done
    rm -f "$dir"/codec.*.ratios "$dir"/codec.*.times
    for ((round = 0; round < round_count; round++)); do
      hyperfine --style none --warmup 1 --runs 5 "${prepare[@]}" \
        --export-csv "$dir/codec.csv" "${commands[@]}" >/dev/null
      for row in 2 3 4 5 6 7; do
        [ $row -ge 6 ] && [ -z "${REFERENCE:-}" ] && continue
        median "$dir/codec.csv" $row >>"$dir/codec.$row.times"
        ratio "$dir/codec.csv" $row 1 >>"$dir/codec.$row.cat.ratios"
      done
      for row in 2 4; do ratio "$dir/codec.csv" $row $((row + 1)) >>"$dir/codec.$row.plain.ratios"; done
      if [ -n "${REFERENCE:-}" ]; then
        ratio "$dir/codec.csv" 2 6 >>"$dir/codec.2.ref.ratios"
        ratio "$dir/codec.csv" 4 7 >>"$dir/codec.4.ref.ratios"
      fi
    done
    for f in out.restored out.plain.restored; do
      cmp -s "$src" "$dir/$f" || { echo "round trip broken on $kind ($f)" >&2; exit 1; }
    done
    cmp -s "$dir/out.packed" "$dir/out.plain.packed" || { echo "plain packing differs on $kind" >&2; exit 1; }
    if [ -n "${REFERENCE:-}" ]; then
      cmp -s "$dir/out.packed" "$dir/out.ref.packed" || echo "note: the reference packs $kind otherwise" >&2
    fi
    for row in 2 4; do
      name=$([ $row = 2 ] && echo squashimg || echo unsquashimg)
      printf '%-8s %-12s %-9s %9.1f %7.3f %7.3f' "$kind" "$name" "$dest" \
        "$(echo "$(middle "$dir/codec.$row.times") * 1000" | bc -l)" \
        "$(middle "$dir/codec.$row.cat.ratios")" "$(middle "$dir/codec.$row.plain.ratios")"
      [ -n "${REFERENCE:-}" ] && printf ' %7.3f' "$(middle "$dir/codec.$row.ref.ratios")"
      printf '\n'
    done
  done
  printf '%-8s packed to %d of %d bytes\n' "$kind" "$(stat -c %s "$src.packed")" "$(stat -c %s "$src")"
done
printf 'ratios of medians: the middle of %d rounds of 5 runs each\n' "$round_count"

small=$dir/picture.small
"$gen" picture $((1 << 20)) >"$small"
"$bin/squashimg" "$small" "$small.packed"
for prog in squashimg unsquashimg; do
  for input in small large; do
    if [ $input = small ]; then f=$small; else f=$dir/picture.$mib; fi
    [ $prog = unsquashimg ] && f=$f.packed
    kb=$(/usr/bin/time -f %M "$bin/$prog" "$f" "$dir/out.mem" 2>&1 >/dev/null)
    printf 'peak memory %-12s %-6s input: %6d KiB\n' "$prog" "$input" "$kb"
  done
done
