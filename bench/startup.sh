#!/usr/bin/env bash
# Times each program on a small sample file beside `cp` of the same file, in
# one hyperfine run, where nearly all the time is starting the process: the
# codec programs on samples/title.pic (32000 bytes; unsquashimg on its packed
# form), wordsquash on samples/text.asm (23984 bytes), spriteslice on
# samples/sprites.bin (2560 bytes). Prints each median and its ratio to cp's
# (target: at most 0.75), first each writing over its output of the run
# before, then each writing a new file (every output removed before each
# run). The commands run in rounds, all of them in each round, so that a
# change in the machine's load reaches them alike; the ratio printed is the
# middle one of the rounds'. Needs hyperfine.
#   bench/startup.sh
#   RUNS=20 ROUNDS=20 bench/startup.sh        # runs of each command a round
#   REFERENCE=fb94cc9 bench/startup.sh        # also against that build
# With REFERENCE (see bench/lib.sh) the reference build's programs are timed
# in the same rounds, and each program's ratio to its reference is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
# Short rounds, many of them: the machine's load changes within a second.
runs=${RUNS:-20}
round_count=${ROUNDS:-20}
tools/deps.sh bench
build release squashimg unsquashimg wordsquash spriteslice
bin=build/release/bin
work=${BENCH_DIR:-build/bench}/startup
mkdir -p "$work"
"$bin/squashimg" samples/title.pic "$work/title.packed"

programs=(squashimg unsquashimg wordsquash spriteslice)
declare -A input=([squashimg]=samples/title.pic [unsquashimg]=$work/title.packed
  [wordsquash]=samples/text.asm [spriteslice]=samples/sprites.bin)
declare -A ref
if [ -n "${REFERENCE:-}" ]; then
  for p in "${programs[@]}"; do ref[$p]=$(reference_program "$p"); done
fi
# The commands of a round, in rows: cp, then the program, then its reference
# when there is one, for each program.
commands=()
for p in "${programs[@]}"; do
  commands+=("cp ${input[$p]} $work/$p.cp" "$bin/$p ${input[$p]} $work/$p.out")
  [ -n "${ref[$p]:-}" ] && commands+=("${ref[$p]} ${input[$p]} $work/$p.ref")
done
# The programs print reports (wordsquash, spriteslice): -N keeps them out of
# the figures, as no shell is started.
printf '%-12s %-9s %9s %9s %7s' program dest median_ms cp_ms "/cp"
[ -n "${REFERENCE:-}" ] && printf ' %9s %9s' ref_ms /ref
printf '\n'
for dest in existing new; do
  prepare=true
  [ $dest = new ] && prepare="rm -f $work/*.cp $work/*.out $work/*.ref"
  rm -f "$work"/*.ratios "$work"/*.times
  for ((round = 0; round < round_count; round++)); do
    hyperfine -N --style none --warmup 2 --runs "$runs" --prepare "$prepare" \
      --export-csv "$work/round.csv" "${commands[@]}" >/dev/null 2>>"$work/hyperfine.log"
    row=1
    for p in "${programs[@]}"; do
      median "$work/round.csv" $row >>"$work/$p.cp.times"
      median "$work/round.csv" $((row + 1)) >>"$work/$p.times"
      ratio "$work/round.csv" $((row + 1)) $row >>"$work/$p.cp.ratios"
      if [ -n "${ref[$p]:-}" ]; then
        median "$work/round.csv" $((row + 2)) >>"$work/$p.ref.times"
        ratio "$work/round.csv" $((row + 1)) $((row + 2)) >>"$work/$p.ref.ratios"
        row=$((row + 3))
      else
        row=$((row + 2))
      fi
    done
  done
  for p in "${programs[@]}"; do
    printf '%-12s %-9s %9.3f %9.3f %7.3f' "$p" "$dest" \
      "$(echo "$(middle "$work/$p.times") * 1000" | bc -l)" \
      "$(echo "$(middle "$work/$p.cp.times") * 1000" | bc -l)" "$(middle "$work/$p.cp.ratios")"
    if [ -n "${ref[$p]:-}" ]; then
      printf ' %9.3f %7.3f' "$(echo "$(middle "$work/$p.ref.times") * 1000" | bc -l)" \
        "$(middle "$work/$p.ref.ratios")"
    fi
    printf '   /cp over rounds %.3f to %.3f\n' "$(sort -g "$work/$p.cp.ratios" | head -n 1)" \
      "$(sort -g "$work/$p.cp.ratios" | tail -n 1)"
  done
done
printf 'medians of %d runs a round, middle of %d rounds; /cp target: at most 0.75\n' "$runs" "$round_count"
