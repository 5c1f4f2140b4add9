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
