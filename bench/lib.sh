# What the benchmarks share: building the programs they time, the reference
# build they compare with, hyperfine's figures read from its CSV export, the
# middle of several rounds and their range, and the same-build control.
# Sourced by bench/*.sh, not run.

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
rounds() {  # rounds <file of ratios, one a round> [runs a round]: their middle one and their range
  printf '%.3f (%.3f to %.3f over %d rounds of %d runs each)' "$(middle "$1")" \
    "$(sort -g "$1" | head -n 1)" "$(sort -g "$1" | tail -n 1)" "$(wc -l <"$1")" "${2:-5}"
}

spread() {  # spread <file of ratios, one a round>: their middle one, then their lowest and highest
  printf '%.3f %.3f-%.3f' "$(middle "$1")" "$(sort -g "$1" | head -n 1)" "$(sort -g "$1" | tail -n 1)"
}
# A same-build control: a copy of a program, under another name, that a
# benchmark times as if it were the build it measures, against the program
# itself in the same rounds. Its ratio and that ratio's range are the noise.
control_copy() {  # control_copy <program> <folder>: copies it there, prints the copy's path
  mkdir -p "$2"
  cp "$1" "$2/"
  echo "$2/$(basename "$1")"
}

build() {  # build <preset> <target>...: configures the preset and builds only those targets
  local preset=$1
  shift
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)" --target "$@" >/dev/null
}

# REFERENCE names the build that a benchmark compares with: a build folder
# (any layout: the programs are looked for by name), a folder of programs, or
# a commit, which is then built once into build/reference/<commit>, its
# programs only. Unset: no comparison.
reference_dir() {  # reference_dir: prints the folder that holds the reference's programs
  local dir=$REFERENCE commit
  if [ ! -d "$dir" ]; then
    commit=$(git rev-parse --short "$REFERENCE^{commit}") || {
      echo "REFERENCE=$REFERENCE is neither a folder nor a commit" >&2
      exit 1
    }
    dir=build/reference/$commit
    if [ ! -d "$dir/build" ]; then
      mkdir -p "$dir"
      git archive "$commit" | tar -x -C "$dir"
      cmake -S "$dir" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
      cmake --build "$dir/build" -j "$(nproc)" --target squashimg unsquashimg wordsquash \
        spriteslice >/dev/null
    fi
  fi
  echo "$dir"
}
reference_program() {  # reference_program <name>: the path of the reference's program
  local dir found
  if [ -f "$REFERENCE" ] && [ -x "$REFERENCE" ]; then  # the program itself
    echo "$REFERENCE"
    return
  fi
  dir=$(reference_dir) || exit 1
  found=$(find "$dir" -type f -name "$1" -perm -u+x -not -path '*/CMakeFiles/*' | head -n 1)
  [ -n "$found" ] || { echo "no $1 under REFERENCE=$REFERENCE" >&2; exit 1; }
  echo "$found"
}
