#!/usr/bin/env bash
# Builds the Debian package from a built tree into a temporary folder and
# checks it: the control fields (name, version, maintainer, section,
# description, library dependencies), the file list (the four programs and
# their gzipped man pages, the routines of target/ with their README and the
# folders of their other forms, and in
# the documentation folder the README, doc/ but hacking.md, the copyright,
# the changelog and examples/: samples/ and the example programs), modes
# and owners, that the copied files are the source's, the copyright's terms
# are LICENSE's and the changelog is of the version, that nothing of the
# build tree went into it, and that lintian, Debian's own checker, reports
# no error and no warning. No lintian tag is overridden. Then, unpacked
# with dpkg -x, every link of its documents leads to one of its files, and
# its examples build and run from it alone (installed_tree.sh).
# Usage: package_test.sh <build dir> <version> <source dir>
set -euo pipefail
source "$(dirname "$0")/require.sh"
source "$(dirname "$0")/doc_links.sh"
source "$(dirname "$0")/installed_tree.sh"
# cpack's Debian generator finds the library dependencies with file and
# dpkg-shlibdeps.
require dpkg-deb dpkg
require dpkg-shlibdeps dpkg-dev
require file file
require lintian lintian
require make make
require dasm dasm
require sim65 cc65
build=$1 version=$2 source=$3
programs=(squashimg unsquashimg wordsquash spriteslice)
docdir=./usr/share/doc/asm-converters
targetdir=./usr/share/asm-converters/target

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$dir" >"$dir/cpack.log" 2>&1 ||
  { cat "$dir/cpack.log"; echo "FAIL: cpack"; exit 1; }
debs=("$dir"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { ls -l "$dir"; echo "FAIL: expected one .deb"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
# Debian's rule for package names: lower case letters, digits, + - and .
field Package | grep -Eq '^[a-z0-9][a-z0-9+.-]+$' || fail "Package '$(field Package)' is no Debian package name"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
for f in Maintainer Section Description; do
  [ -n "$(field $f)" ] || fail "no $f field"
done
field Maintainer | grep -Eq '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' || fail "Maintainer is not 'Name <address>'"
field Depends | grep -Eq '(^|, )libc6( |,|$)' || fail "Depends '$(field Depends)' does not name libc6: shlibdeps did not run"
[ "$(field Description | wc -l)" -gt 1 ] || fail "no extended description"
dpkg-deb -I "$deb" >/dev/null || fail "dpkg-deb -I cannot read it"

# The file list: every regular file and directory, as dpkg-deb -c shows it.
# The files copied from the source are named as they lie there, relative
# to it, each with the place it goes to; the documents, whose links are
# rewritten, and the example programs are made by the build.
copied=()  # <source file>:<packaged file>
for f in "$source"/target/*.asm "$source"/target/*/*; do
  copied+=("${f#"$source"/}:$targetdir/${f#"$source"/target/}")
done
for f in "$source"/samples/Makefile "$source"/samples/*.{pic,bin,asm}; do
  copied+=("${f#"$source"/}:$docdir/examples/${f##*/}")
done
made=("$targetdir/README.md" "$docdir/README.md" "$docdir/copyright" "$docdir/changelog.gz")
while read -r f; do made+=("$docdir/$f"); done < <(cd "$source" && find doc -name '*.md' ! -name hacking.md)
for f in "$build"/installed/examples/*_example.asm; do made+=("$docdir/examples/${f##*/}"); done
listing=$(dpkg-deb -c "$deb")
expected_files=$({
  for p in "${programs[@]}"; do
    echo "-rwxr-xr-x root/root ./usr/bin/$p"
    echo "-rw-r--r-- root/root ./usr/share/man/man1/$p.1.gz"
  done
  for f in "${copied[@]#*:}" "${made[@]}"; do
    echo "-rw-r--r-- root/root $f"
  done
} | sort)
actual_files=$(awk '$1 !~ /^d/ {print $1, $2, $6}' <<<"$listing" | sort)
[ "$actual_files" = "$expected_files" ] ||
  fail "files differ from those expected:$(diff <(echo "$expected_files") <(echo "$actual_files") | sed 's/^/  /')"
# Every directory that holds one of the files, and no other.
expected_dirs=$(sed 's|^.* \./|./|' <<<"$expected_files" | while read -r f; do
  while f=$(dirname "$f") && [ "$f" != . ]; do echo "$f/"; done
done | sort -u)
actual_dirs=$(awk '$1 ~ /^d/ {print $6}' <<<"$listing" | sort)
[ "$actual_dirs" = "$expected_dirs" ] ||
  fail "directories differ:$(diff <(echo "$expected_dirs") <(echo "$actual_dirs") | sed 's/^/  /')"

# What is inside: stripped programs that run and hold no build path, man
# pages of the same version.
dpkg-deb -x "$deb" "$dir/root"
build_abs=$(cd "$build" && pwd -P)
for p in "${programs[@]}"; do
  bin=$dir/root/usr/bin/$p
  file -b "$bin" | grep -q 'ELF.*, stripped' || fail "$p is not a stripped ELF program: $(file -b "$bin")"
  ! grep -aqF "$build_abs" "$bin" || fail "$p holds the build path $build_abs"
  "$bin" >/dev/null 2>&1 </dev/null && fail "$p without arguments ended with status 0"
  page=$dir/root/usr/share/man/man1/$p.1.gz
  gzip -t "$page" || fail "$p.1.gz is not gzip data"
  zcat "$page" | grep -q "^\.TH .* $version\"" || fail "$p.1.gz does not carry version $version"
done
for c in "${copied[@]}"; do
  [ ! -f "$dir/root/${c#*:}" ] || cmp -s "$source/${c%%:*}" "$dir/root/${c#*:}" ||
    fail "${c#*:} differs from ${c%%:*} of the source"
done

# The copyright in Debian's machine-readable form, of LICENSE: the notice
# without "Copyright (c)", and the terms in the licence paragraph, each line
# indented by one space and an empty one written " ." (a line of blanks
# would end the paragraph).
copyright=$dir/root/$docdir/copyright
notice=$(head -n 1 "$source/LICENSE")
grep -qxF "Copyright: ${notice#Copyright (c) }" "$copyright" || fail "copyright lacks the notice '$notice'"
terms=$(awk 'found && /^[ \t]*$/ { exit }  # the end of the paragraph
             found { sub(/^ /, ""); if ($0 == ".") $0 = ""; print; next }
             previous == "" && $0 == "License: Zlib" { found = 1 }
             { previous = $0 }' "$copyright")
[ "$terms" = "$(tail -n +3 "$source/LICENSE")" ] ||
  fail "the copyright's licence paragraph is not LICENSE:$(diff <(tail -n +3 "$source/LICENSE") <(echo "$terms") | sed 's/^/  /')"

# The changelog of a native package, its one entry of the version.
zcat "$dir/root/$docdir/changelog.gz" >"$dir/changelog" || fail "changelog.gz is not gzip data"
for f in Source:asm-converters Version:"$version"; do
  value=$(dpkg-parsechangelog -l "$dir/changelog" -S "${f%%:*}" 2>&1) || value="(unreadable: $value)"
  [ "$value" = "${f#*:}" ] || fail "the changelog's ${f%%:*} is $value, not ${f#*:}"
done

# What the package's files give a user who has nothing else.
check_installed_tree "$dir/root/usr" "$source" "$dir/tree" || status=1

# Debian's checker, on everything it knows of a binary package.
checked=0
report=$(lintian --fail-on error,warning "$deb" 2>&1) || checked=$?
grep -v '^running with root privileges' <<<"$report" || true
[ $checked -eq 0 ] || fail "lintian ended with status $checked: errors or warnings above"
exit $status
