#!/usr/bin/env bash
# The documentation as a reader meets it. Every relative link of README.md,
# doc/*.md and target/README.md leads to a file or folder of the repository
# (tracked by git where the source is a git checkout), and a #fragment to a
# heading of that file (doc_links.sh). Every console block of README.md prints what it shows: each "$ "
# line is run with bash in a fresh folder holding a copy of samples/, the
# built programs first on the PATH, and its standard output and error are
# held to the lines under it.
# Usage: docs_test.sh <source dir> <squashimg> <unsquashimg> <wordsquash> <spriteslice>
set -euo pipefail
src=$1
shift
status=0
fail() { echo "FAIL: $*"; status=1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for program in "$@"; do
  ln -s "$program" "$work/bin/$(basename "$program")"
done

source "$(dirname "$0")/doc_links.sh"
tracked() {  # tracked <path relative to the source>: a tracked file, or a folder holding one
  if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    [ -n "$(git -C "$src" ls-files -- "$1")" ]
  else
    [ -e "$src/$1" ]
  fi
}

cd "$src"
check_links tracked "$src" README.md doc/*.md target/README.md || status=1

# The console blocks: "$ command" lines, each followed by what it prints.
block=0 line=0 in_block=false cmd= expected=
run() {  # runs $cmd in block $block's folder and holds its output to $expected
  [ -n "$cmd" ] || return 0
  local got want
  got=$(cd "$work/block$block" && PATH="$work/bin:$PATH" bash -c "$cmd" 2>&1) || true
  want=$(printf '%s' "$expected")  # both without their trailing line ends
  [ "$got" = "$want" ] ||
    fail "README.md:$at: \$ $cmd"$'\n'"expected:"$'\n'"$want"$'\n'"got:"$'\n'"$got"
  cmd= expected=
}
while IFS= read -r row || [ -n "$row" ]; do
  line=$((line + 1))
  if ! $in_block; then
    [ "$row" = '```console' ] || continue
    in_block=true block=$((block + 1))
    mkdir "$work/block$block" && cp -R samples "$work/block$block/"
  elif [[ $row == '```'* ]]; then
    run
    in_block=false
  elif [[ $row == '$ '* ]]; then
    run
    cmd=${row#\$ } at=$line
  else
    expected+=$row$'\n'
  fi
done <README.md
[ $block -gt 0 ] || fail "README.md has no console block"
exit $status
