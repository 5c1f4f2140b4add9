# What the benchmarks share: hyperfine's figures read from its CSV export,
# and the middle of several rounds. Sourced by bench/*.sh, not run.

median() {  # median <csv from hyperfine> [row]: the median of a command, in seconds (row 1: the first)
  awk -F, -v row="${2:-1}" 'NR == row + 1 { print $4 }' "$1"
}
ratio() {  # ratio <csv from hyperfine> <row> <row of the reference>: their medians' ratio
  awk -F, -v row="$2" -v ref="$3" 'NR == ref + 1 { r = $4 } NR == row + 1 { t = $4 }
    END { print t / r }' "$1"
}
middle() {  # middle <file of numbers, one a line>: their median
  sort -g "$1" | awk '{ q[NR] = $1 } END { print (q[int((NR + 1) / 2)] + q[int(NR / 2) + 1]) / 2 }'
}
rounds() {  # rounds <file of ratios, one a round>: their middle one and their range
  printf '%.3f (%.3f to %.3f over %d rounds of 5 runs each)' "$(middle "$1")" \
    "$(sort -g "$1" | head -n 1)" "$(sort -g "$1" | tail -n 1)" "$(wc -l <"$1")"
}
