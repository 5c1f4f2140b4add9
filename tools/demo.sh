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
