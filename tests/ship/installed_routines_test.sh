#!/usr/bin/env bash
# Installs a built tree into a temporary prefix with cmake --install, checks
# that the prefix holds the routines of target/ and the folders of their
# other forms, the same bytes, their README and the copyright, then checks the prefix as its user meets it:
# every link of its documents leads to one of its files, and the examples'
# Makefile builds and runs every example from the prefix alone
# (installed_tree.sh).
# Usage: installed_routines_test.sh <build dir> <source dir> [links-only]
set -euo pipefail
source "$(dirname "$0")/require.sh"
source "$(dirname "$0")/doc_links.sh"
source "$(dirname "$0")/installed_tree.sh"
require make make
require dasm dasm
require sim65 cc65
build=$1 source=$2 mode=${3:-}

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix=$dir/prefix
cmake --install "$build" --prefix "$prefix" >"$dir/install.log" 2>&1 ||
  { cat "$dir/install.log"; fail "cmake --install"; }
routines=$prefix/share/asm-converters/target
for f in "$source"/target/*.asm "$source"/target/*/*; do
  name=${f#"$source"/target/}
  cmp -s "$f" "$routines/$name" || fail "$routines/$name is not target/$name of the source"
done
[ -s "$routines/README.md" ] || fail "no share/asm-converters/target/README.md"
[ -s "$prefix/share/doc/asm-converters/copyright" ] || fail "no share/doc/asm-converters/copyright"
check_installed_tree "$prefix" "$source" "$dir/tree" $mode || fail "the installed tree, above"
echo "ok: the installed documents' links and the examples under $prefix"
