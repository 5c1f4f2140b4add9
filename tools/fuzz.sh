#!/usr/bin/env bash
# Runs every built fuzz target for SECONDS (default 60), all at once, each from
# an empty corpus and a fixed seed: libFuzzer grows the corpus itself, so none
# is kept in the repository. Fails if any target finds a fault; the input that
# shows it is saved in fuzz/findings/<target>/, where the fuzz build's ctest
# runs it again, and the target's log is left in build/fuzz/findings/.
#   tools/fuzz.sh 600        # ten minutes per target
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bin=build/fuzz/fuzz
work=build/fuzz/findings
rm -rf "$work"
mkdir -p "$work"
shopt -s nullglob
targets=("$bin"/*_fuzzer)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets built in $bin" >&2
  exit 1
fi
pids=()
for target in "${targets[@]}"; do
  name=$(basename "$target")
  mkdir -p "$work/$name.corpus" "fuzz/findings/${name%_fuzzer}"
  "$target" -max_total_time="$seconds" -seed=1 -print_final_stats=1 \
    -artifact_prefix="fuzz/findings/${name%_fuzzer}/" "$work/$name.corpus" >"$work/$name.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  name=$(basename "${targets[$i]}")
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log" | tail -n 1)
    echo "fuzz $name: ${runs:-?} inputs, no finding"
  else
    tail -n 30 "$work/$name.log"
    echo "fuzz $name: FAILED (input saved in fuzz/findings/${name%_fuzzer}/)" >&2
    failed=1
  fi
done
exit $failed
