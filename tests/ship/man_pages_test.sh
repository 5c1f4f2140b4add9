#!/usr/bin/env bash
# Renders every man page as man(1) would and fails on any warning; checks
# that each page has the sections a reader looks for, that whatis can parse
# its NAME line, and that it carries the project's version.
# Usage: man_pages_test.sh <version> <page>...
set -euo pipefail
source "$(dirname "$0")/require.sh"
require groff groff
require lexgrog man-db
version=$1
shift
status=0
fail() { echo "FAIL: $page: $*"; status=1; }

for page in "$@"; do
  warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warns: $warnings"
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -q "^\.SH \"\?$section\"\?\$" "$page" || fail "no $section section"
  done
  grep -Eq '^\.SH "?(FILES|FORMAT)"?$' "$page" || fail "no FILES or FORMAT section"
  lexgrog "$page" >/dev/null 2>&1 || fail "whatis cannot parse its NAME section"
  grep -Eq '^\.TH .* "[^"]* '"${version//./\\.}"'"' "$page" || fail "the title line does not carry version $version"
  ! grep -n '@[A-Za-z_]*@' "$page" || fail "unreplaced configure variables"
done
exit $status
