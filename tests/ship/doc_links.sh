# Sourced by the tests of this folder: the relative links of Markdown
# documents, as a reader follows them.
#   check_links <exists> <root> <doc>...
# prints a FAIL line for each relative link of a doc (a path under <root>)
# that leads to no file or folder, for which the command <exists>, given
# the path relative to <root>, fails, or whose #fragment is no heading of
# the file it leads to; its status is 1 where it printed any. Links inside
# fenced blocks are not links.

outside_fences() {  # outside_fences <file>: its lines, those of fenced blocks blanked
  awk '/^```/ { fenced = !fenced; print ""; next } { print fenced ? "" : $0 }' "$1"
}
anchors() {  # anchors <file>: the fragment of each heading, as GitHub makes it
  outside_fences "$1" | sed -n 's/^#\{1,6\} \{1,\}//p' | tr 'A-Z' 'a-z' |
    sed 's/[^a-z0-9 _-]//g; s/ /-/g'
}
check_links() {
  local exists=$1 root=$2 doc hit line link file fragment target found=0
  shift 2
  for doc in "$@"; do
    while IFS= read -r hit; do
      line=${hit%%:*} link=${hit#*](}
      link=${link%)}
      case $link in http://* | https://* | mailto:*) continue ;; esac
      file=${link%%#*} fragment=
      [[ $link == *'#'* ]] && fragment=${link#*#}
      if [ -z "$file" ]; then
        target=$doc
      else
        target=$(cd "$root" && realpath -m --relative-to=. "$(dirname "$doc")/$file")
      fi
      if ! "$exists" "$target"; then
        echo "FAIL: $doc:$line: $link: no file $target"
        found=1
      elif [ -n "$fragment" ] && ! anchors "$root/$target" | grep -qx -- "$fragment"; then
        echo "FAIL: $doc:$line: $link: no heading #$fragment in $target"
        found=1
      fi
    done < <(outside_fences "$root/$doc" | { grep -n -o '\](\([^)]*\))' || true; })
  done
  return $found
}
