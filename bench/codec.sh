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
# ratios of medians, followed by the lowest and the highest of them. The
# control column times a copy of the reference's programs (of this build's,
# without REFERENCE) as if it were a build of its own, against the programs
# copied: a ratio whose range overlaps the control's is not a change. Needs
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
# What the control's copies stand beside: the reference, or this build.
base_squash=$bin/squashimg base_unsquash=$bin/unsquashimg
if [ -n "${REFERENCE:-}" ]; then
  base_squash=$(reference_program squashimg)
  base_unsquash=$(reference_program unsquashimg)
fi
ctl_squash=$(control_copy "$base_squash" "$dir/control")
ctl_unsquash=$(control_copy "$base_unsquash" "$dir/control")

# Rows of a round: 1 cat; 2, 3 squashimg release, plain; 4, 5 unsquashimg
# release, plain; 6, 7 squashimg and unsquashimg of the control; 8, 9 of the
# reference. The control's ratio is to rows 8, 9 with a reference, else to 2, 4.
base_row=([2]=2 [4]=4)
[ -n "${REFERENCE:-}" ] && base_row=([2]=8 [4]=9)
printf '%-8s %-12s %-9s %9s  %-17s  %-17s' data program dest median_ms '/cat  min-max' '/plain  min-max'
[ -n "${REFERENCE:-}" ] && printf '  %-17s' '/ref  min-max'
printf '  %-17s\n' 'control  min-max'
for kind in picture noise; do
  src=$dir/$kind.$mib
  [ -s "$src" ] || "$gen" "$kind" $((mib << 20)) >"$src"
  "$bin/squashimg" "$src" "$src.packed"
  for dest in existing new; do
    outputs=(cat packed plain.packed restored plain.restored ctl.packed ctl.restored)
    commands=("cat $src > $dir/out.cat"
      "$bin/squashimg $src $dir/out.packed" "$plain/squashimg $src $dir/out.plain.packed"
      "$bin/unsquashimg $src.packed $dir/out.restored"
      "$plain/unsquashimg $src.packed $dir/out.plain.restored"
      "$ctl_squash $src $dir/out.ctl.packed" "$ctl_unsquash $src.packed $dir/out.ctl.restored")
    if [ -n "${REFERENCE:-}" ]; then
      outputs+=(ref.packed ref.restored)
      commands+=("$base_squash $src $dir/out.ref.packed" "$base_unsquash $src.packed $dir/out.ref.restored")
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
      for row in 2 4; do
        median "$dir/codec.csv" $row >>"$dir/codec.$row.times"
        ratio "$dir/codec.csv" $row 1 >>"$dir/codec.$row.cat.ratios"
        ratio "$dir/codec.csv" $row $((row + 1)) >>"$dir/codec.$row.plain.ratios"
        ratio "$dir/codec.csv" $((row / 2 + 5)) "${base_row[$row]}" >>"$dir/codec.$row.ctl.ratios"
        if [ -n "${REFERENCE:-}" ]; then
          ratio "$dir/codec.csv" $row "${base_row[$row]}" >>"$dir/codec.$row.ref.ratios"
        fi
      done
    done
    for f in out.restored out.plain.restored out.ctl.restored; do
      cmp -s "$src" "$dir/$f" || { echo "round trip broken on $kind ($f)" >&2; exit 1; }
    done
    cmp -s "$dir/out.packed" "$dir/out.plain.packed" || { echo "plain packing differs on $kind" >&2; exit 1; }
    if [ -n "${REFERENCE:-}" ]; then
      cmp -s "$dir/out.packed" "$dir/out.ref.packed" || echo "note: the reference packs $kind otherwise" >&2
    fi
    for row in 2 4; do
      name=$([ $row = 2 ] && echo squashimg || echo unsquashimg)
      printf '%-8s %-12s %-9s %9.1f  %-17s  %-17s' "$kind" "$name" "$dest" \
        "$(echo "$(middle "$dir/codec.$row.times") * 1000" | bc -l)" \
        "$(spread "$dir/codec.$row.cat.ratios")" "$(spread "$dir/codec.$row.plain.ratios")"
      [ -n "${REFERENCE:-}" ] && printf '  %-17s' "$(spread "$dir/codec.$row.ref.ratios")"
      printf '  %-17s\n' "$(spread "$dir/codec.$row.ctl.ratios")"
    done
  done
  printf '%-8s packed to %d of %d bytes\n' "$kind" "$(stat -c %s "$src.packed")" "$(stat -c %s "$src")"
done
printf 'ratios of medians: the middle of %d rounds of 5 runs each, then the lowest and highest\n' \
  "$round_count"
printf 'control: a copy of the %s programs against them, in the same rounds\n' \
  "$([ -n "${REFERENCE:-}" ] && echo "reference's" || echo "release build's")"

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
