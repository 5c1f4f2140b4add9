#!/usr/bin/env bash
# Runs every built fuzz target for SECONDS (default 60) on all cores, starting
# from a corpus generated afresh from a fixed seed. Fails on the first finding;
# the crashing input is left in build/fuzz/findings/.
#   tools/fuzz.sh 600        # ten minutes per target
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bin=build/fuzz/fuzz
work=build/fuzz/findings
mkdir -p "$work"
shopt -s nullglob
targets=("$bin"/*_fuzzer)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets built in $bin" >&2
  exit 1
fi
for target in "${targets[@]}"; do
  name=$(basename "$target")
  corpus="$work/$name.corpus"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  # Each target writes its own seed inputs when asked; none are kept in the repo.
  "$target" -runs=0 -seed=1 "$corpus" >/dev/null 2>&1 || true
  echo "-- $name"
  if ! "$target" -max_total_time="$seconds" -seed=1 -print_final_stats=1 \
       -artifact_prefix="$work/$name-" -fork=2 -ignore_crashes=0 "$corpus" \
       >"$work/$name.log" 2>&1; then
    tail -n 40 "$work/$name.log"
    echo "FAILED: $name (input saved in $work/)" >&2
    exit 1
  fi
  grep -E 'stat::number_of_executed_units' "$work/$name.log" | tail -n 1 || true
done
echo "fuzz: ${#targets[@]} targets ran ${seconds} s each, no finding"
