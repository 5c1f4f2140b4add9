#!/usr/bin/env bash
# Times wordsquash against `LC_ALL=C wc -w` on the same generated sources of
# 8 MiB and 64 MiB, with hyperfine, and prints the ratios of the medians (both
# measured in this run, so the machine's speed cancels out) and how linear the
# time is: the 64 MiB median against 8 times the 8 MiB one. On the 64 MiB
# source it also times `cp`, the floor of a program that reads and writes the
# file, in rounds with wordsquash (the ratio printed is the middle one of the
# rounds', with their range), both writing over their outputs of the run
# before (each empties it when it opens it), and again both writing new
# files, beside a same-build control (a copy of this wordsquash against it in
# the same rounds: a ratio that moves within the control's range is no
# change); and two sources of
# the same size made to be slow (tools/gen/gen_worst): words crowded into one
# index position under fixed hash keys, and words of the longest stored
# length that overflow the word table.
#   bench/wordsquash.sh            # 10 runs each
#   RUNS=30 bench/wordsquash.sh
#   REFERENCE=fb94cc9 bench/wordsquash.sh
# With REFERENCE (a build folder, a commit or the program itself: see
# bench/lib.sh), the reference build of wordsquash is timed as well, in rounds
# with this one and a copy of the reference (the control), each writing over
# its last output and each writing a new file, and both ratios to the
# reference are printed with their ranges.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
runs=${RUNS:-10}
tools/deps.sh bench
build release wordsquash gen_text gen_worst
bin=build/release/bin/wordsquash
work=build/bench
mkdir -p "$work"
control=$(control_copy "$bin" "$work/control")
for mib in 8 64; do
  [ -s "$work/text$mib.asm" ] || build/release/tools/gen/gen_text $((mib * 1024 * 1024)) >"$work/text$mib.asm"
done
for kind in crowded long; do
  [ -s "$work/${kind}64.asm" ] || build/release/tools/gen/gen_worst $((64 * 1024 * 1024)) "$kind" >"$work/${kind}64.asm"
done

declare -A t cp_rounds ctl_rounds
for mib in 8 64; do
  src="$work/text$mib.asm"
  hyperfine -N --warmup 2 --runs "$runs" --export-csv "$work/ws$mib.csv" \
    "$bin $src $work/out$mib.asm" >/dev/null 2>>"$work/hyperfine.log"
  hyperfine -N --warmup 2 --runs "$runs" --export-csv "$work/wc$mib.csv" \
    "env LC_ALL=C wc -w $src" >/dev/null 2>>"$work/hyperfine.log"
  t[ws$mib]=$(median "$work/ws$mib.csv")
  t[wc$mib]=$(median "$work/wc$mib.csv")
done

# wordsquash, cp and the control in rounds of 5 runs of each, one after the
# other, so that a change in the machine's load reaches them alike (see the
# rounds below): first each writing over its output of the run before, then
# each writing a new file (every output removed before every run).
src="$work/text64.asm"
for dest in existing new; do
  prepare=true
  [ $dest = new ] && prepare="rm -f $work/copy64.asm $work/out64.asm $work/ctl64.asm"
  rm -f "$work/cp_ratios" "$work/ctl_ratios" "$work/cp_times" "$work/ws_times"
  for ((round = 0; round < (runs + 4) / 5; round++)); do
    hyperfine -N --warmup 1 --runs 5 --prepare "$prepare" --export-csv "$work/pair.csv" \
      "cp $src $work/copy64.asm" "$bin $src $work/out64.asm" "$control $src $work/ctl64.asm" \
      >/dev/null 2>>"$work/hyperfine.log"
    ratio "$work/pair.csv" 2 1 >>"$work/cp_ratios"
    ratio "$work/pair.csv" 3 2 >>"$work/ctl_ratios"
    median "$work/pair.csv" 1 >>"$work/cp_times"
    median "$work/pair.csv" 2 >>"$work/ws_times"
  done
  t[cp64_$dest]=$(middle "$work/cp_times")
  t[ws_cp_$dest]=$(middle "$work/ws_times")
  cp_rounds[$dest]="$(rounds "$work/cp_ratios")"
  ctl_rounds[$dest]="$(rounds "$work/ctl_ratios")"
done
for kind in crowded long; do
  hyperfine -N --warmup 2 --runs "$runs" --export-csv "$work/$kind.csv" \
    "$bin $work/${kind}64.asm $work/out-$kind.asm" >/dev/null 2>>"$work/hyperfine.log"
  t[$kind]=$(median "$work/$kind.csv")
done

awk -v ws8="${t[ws8]}" -v wc8="${t[wc8]}" -v ws64="${t[ws64]}" -v wc64="${t[wc64]}" \
  -v cp64="${t[cp64_existing]}" -v ws_cp="${t[ws_cp_existing]}" -v cp_rounds="${cp_rounds[existing]}" \
  -v cp64_new="${t[cp64_new]}" -v ws_cp_new="${t[ws_cp_new]}" -v cp_rounds_new="${cp_rounds[new]}" \
  -v ctl_rounds="${ctl_rounds[existing]}" -v ctl_rounds_new="${ctl_rounds[new]}" \
  -v crowded="${t[crowded]}" -v long="${t[long]}" 'BEGIN {
  printf "median of %s runs      wordsquash      wc -w   ratio\n", '"$runs"'
  printf "  8 MiB               %8.1f ms %8.1f ms   %.2f\n", ws8 * 1000, wc8 * 1000, ws8 / wc8
  printf " 64 MiB               %8.1f ms %8.1f ms   %.2f   (target: at most 1.0)\n", ws64 * 1000, wc64 * 1000, ws64 / wc64
  printf "wordsquash throughput  %.0f MB/s on 64 MiB (both passes)\n", 64 * 1.048576 / ws64
  printf "linearity: 64 MiB / (8 x 8 MiB) = %.3f   (target: within 10%% of 1)\n", ws64 / (8 * ws8)
  printf "64 MiB against cp     wordsquash         cp   ratio (target: at most 4)\n"
  printf "  over the last output %8.1f ms %8.1f ms   %s\n", ws_cp * 1000, cp64 * 1000, cp_rounds
  printf "  to a new file        %8.1f ms %8.1f ms   %s\n", ws_cp_new * 1000, cp64_new * 1000, cp_rounds_new
  printf "control: a copy of wordsquash / wordsquash, in the same rounds\n"
  printf "  over the last output                         %s\n", ctl_rounds
  printf "  to a new file                                %s\n", ctl_rounds_new
  printf "slowest sources of 64 MiB against the ordinary one (target: at most 2):\n"
  printf "  crowded words        %8.1f ms   %.2f\n", crowded * 1000, crowded / ws64
  printf "  longest words        %8.1f ms   %.2f\n", long * 1000, long / ws64
}'
if [ -n "${REFERENCE:-}" ]; then
  # Rounds of 5 runs of each, one after the other, so that a change in the
  # machine's load reaches them alike; each round gives the ratios of the
  # medians to the reference's, and the middle of those ratios is printed
  # with their range. The control is a copy of the reference.
  reference=$(reference_program wordsquash)
  ref_control=$(control_copy "$reference" "$work/ref_control")
  for dest in existing new; do
    for mib in 8 64; do
      src="$work/text$mib.asm"
      # Each command's own output removed before each of its runs, or none.
      prepare=(--prepare true --prepare true --prepare true)
      [ $dest = new ] && prepare=(--prepare "rm -f $work/ref$mib.asm" --prepare "rm -f $work/out$mib.asm"
        --prepare "rm -f $work/ctl$mib.asm")
      rm -f "$work/ratios$mib" "$work/ctl_ratios$mib"
      for ((round = 0; round < (runs + 4) / 5; round++)); do
        hyperfine -N --warmup 1 --runs 5 "${prepare[@]}" --export-csv "$work/pair.csv" \
          "$reference $src $work/ref$mib.asm" "$bin $src $work/out$mib.asm" \
          "$ref_control $src $work/ctl$mib.asm" >/dev/null 2>>"$work/hyperfine.log"
        ratio "$work/pair.csv" 2 1 >>"$work/ratios$mib"
        ratio "$work/pair.csv" 3 1 >>"$work/ctl_ratios$mib"
      done
      cmp -s "$work/ref$mib.asm" "$work/out$mib.asm" || echo "note: the reference writes text$mib.asm otherwise" >&2
      printf '%2d MiB, %-8s this build / reference = %s\n' "$mib" "$dest:" "$(rounds "$work/ratios$mib")"
      printf '%2d MiB, %-8s control / reference    = %s\n' "$mib" "$dest:" "$(rounds "$work/ctl_ratios$mib")"
    done
  done
fi

# Storage is fixed: the peak resident size does not grow with the source.
if [ -x /usr/bin/time ]; then
  for mib in 8 64; do
    kib=$(/usr/bin/time -f %M "$bin" "$work/text$mib.asm" "$work/out$mib.asm" 2>&1 >/dev/null | tail -n 1)
    printf 'peak resident size on %2d MiB: %6d KiB\n' "$mib" "$kib"
  done
fi
