#!/usr/bin/env bash
# Times squashimg and unsquashimg against `cat src > dest` on the same files
# and prints the ratio of the medians, then the peak memory of both programs
# on a small and a large input. Each is timed twice, alike for all three
# commands: writing over the output of the run before (which each empties
# when it opens it, the shell's `>` for cat), and writing a new file (the
# outputs removed before every run). Needs hyperfine and GNU time (Debian
# packages hyperfine and time). The data is made afresh, deterministically:
#   picture  256 MiB of picture-like rows (flat areas, gradients, dither)
#   noise    256 MiB of incompressible bytes
# Usage: bench/codec.sh [MiB]   (default 256)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
tools/deps.sh bench
mib=${1:-256}
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
bin=build/release/bin
gen=build/release/tools/gen/gen_picture
dir=${BENCH_DIR:-build/bench}
mkdir -p "$dir"

printf '%-8s %-12s %-9s %10s %10s %8s\n' data program dest median_s cat_s ratio
for kind in picture noise; do
  src=$dir/$kind.$mib
  [ -s "$src" ] || "$gen" "$kind" $((mib << 20)) >"$src"
  "$bin/squashimg" "$src" "$src.packed"
  for dest in existing new; do
    prepare=true
    [ $dest = new ] && prepare="rm -f $dir/out.cat $dir/out.packed $dir/out.restored"
    hyperfine --style none --warmup 2 --runs 10 --prepare "$prepare" \
      --export-csv "$dir/$kind.$dest.csv" \
      "cat $src > $dir/out.cat" \
      "$bin/squashimg $src $dir/out.packed" \
      "$bin/unsquashimg $src.packed $dir/out.restored" >/dev/null
    cmp -s "$src" "$dir/out.restored" || { echo "round trip broken on $kind" >&2; exit 1; }
    cat_s=$(median "$dir/$kind.$dest.csv" 1)
    for row in 2 3; do
      name=$([ $row = 2 ] && echo squashimg || echo unsquashimg)
      s=$(median "$dir/$kind.$dest.csv" $row)
      printf '%-8s %-12s %-9s %10.4f %10.4f %8.2f\n' "$kind" "$name" "$dest" "$s" "$cat_s" \
        "$(ratio "$dir/$kind.$dest.csv" $row 1)"
    done
  done
  printf '%-8s packed to %d of %d bytes\n' "$kind" "$(stat -c %s "$src.packed")" "$(stat -c %s "$src")"
done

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
