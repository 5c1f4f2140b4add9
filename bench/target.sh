#!/usr/bin/env bash
# The figures of the routines in target/ that target/README.md gives, from
# bench/target_figures.sh (sizes, stack use, and cycles as the 6502
# simulator sim65 counts them, which do not depend on the machine), and then
# the cycles per character of the word expanders on English texts where they
# are installed: the fortunes of the Debian package fortunes-min and the GPL
# of base-files, each line made a labelled dc.b line with what wordsquash
# would take for a joiner (+), a quote or a byte from 96 up that is no letter
# made a blank. Needs dasm and sim65.
# Usage: bench/target.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh bench
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
bin=build/release/bin
dir=${BENCH_DIR:-build/bench}/target
rm -rf "$dir"
mkdir -p "$dir"

texts=()
for text in /usr/share/games/fortunes/fortunes /usr/share/common-licenses/GPL-3; do
  if [ -r "$text" ]; then
    perl -ne 'chomp; tr/\t"/ \x27/; s/[^\x20-\x2a\x2c-\x5f\x61-\x7a]/ /g; print "line$.: dc.b \"$_\",13\n"' \
      "$text" >"$dir/$(basename "$text").asm"
    texts+=("$dir/$(basename "$text").asm")
  fi
done
SQUASHIMG=$bin/squashimg UNSQUASHIMG=$bin/unsquashimg WORDSQUASH=$bin/wordsquash SPRITESLICE=$bin/spriteslice \
  bench/target_figures.sh "$dir/figures" "${texts[@]}"
