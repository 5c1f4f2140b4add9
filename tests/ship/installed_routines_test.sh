#!/usr/bin/env bash
# Installs a built tree into a temporary prefix with cmake --install, checks
# that the prefix holds the routines of target/, their README and the
# folders of their other forms, the same bytes, and the copyright, then
# assembles the picture example as a user of the installed files would: the first asm block that includes
# depack_fast.asm, of target/README.md or else of README.md, in a folder of
# its own with the data it includes (the samples of that name packed by
# squashimg), dasm pointed at <prefix>/share/asm-converters/target only.
# Usage: installed_routines_test.sh <build dir> <source dir> <squashimg>
set -euo pipefail
source "$(dirname "$0")/require.sh"
require dasm dasm
build=$1 source=$2 squashimg=$3

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix=$dir/prefix
cmake --install "$build" --prefix "$prefix" >"$dir/install.log" 2>&1 ||
  { cat "$dir/install.log"; fail "cmake --install"; }
routines=$prefix/share/asm-converters/target
for f in "$source"/target/*.asm "$source"/target/README.md "$source"/target/*/*; do
  name=${f#"$source"/target/}
  cmp -s "$f" "$routines/$name" || fail "$routines/$name is not target/$name of the source"
done
[ -s "$prefix/share/doc/asm-converters/copyright" ] || fail "no share/doc/asm-converters/copyright"

example() {  # example <markdown file>: its first asm block that includes depack_fast.asm
  awk '/^```asm$/ { block = ""; inside = 1; next }
       inside && /^```/ { inside = 0; if (block ~ /include[ \t]+"depack_fast\.asm"/) { printf "%s", block; exit } }
       inside { block = block $0 "\n" }' "$1"
}
text=""
[ ! -f "$source/target/README.md" ] || text=$(example "$source/target/README.md")
[ -n "$text" ] || text=$(example "$source/README.md")
[ -n "$text" ] || fail "neither target/README.md nor README.md has an asm example that includes depack_fast.asm"

mkdir "$dir/program"
cd "$dir/program"
printf '%s\n' "$text" >main.asm
for name in $(sed -n 's/.*incbin[[:space:]]*"\([^"]*\)\.pck".*/\1/p' main.asm); do
  "$squashimg" "$source/samples/$name.pic" "$name.pck" || fail "squashimg on samples/$name.pic"
done
# dasm only warns of an include it cannot open, and fails for it only where
# a label of the file is used.
dasm main.asm -f3 -I"$routines" -omain.bin >dasm.log 2>&1 && ! grep -q 'Unable to open' dasm.log ||
  { cat main.asm dasm.log; fail "the example does not assemble from $routines"; }
[ -s main.bin ] || fail "dasm made no program"
echo "ok: the example assembles from $routines ($(stat -c %s main.bin) bytes)"
