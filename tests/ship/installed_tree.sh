# Sourced by the tests of this folder, after doc_links.sh.
#   check_installed_tree <prefix> <source dir> <work dir>
# checks the files installed under <prefix> (a cmake --install prefix, or
# usr/ of an unpacked Debian package) as a user of them alone meets them:
# every relative link of every Markdown document under it leads to a file
# under it, and the examples' Makefile, run with PREFIX=<prefix> and a PATH
# of the system's tools only, converts the samples, assembles and runs every
# example program (each leaves its output) and the demo, and names nothing
# of <source dir>. Prints a FAIL line for each fault; its status is 1 where
# it printed any.
check_installed_tree() {
  local prefix=$1 source=$2 work=$3 docs=() doc example name tool path=/usr/bin:/bin found=0
  local examples=$prefix/share/doc/asm-converters/examples
  while IFS= read -r doc; do docs+=("$doc"); done < <(cd "$prefix" && find . -name '*.md' | sed 's|^\./||' | sort)
  [ ${#docs[@]} -gt 0 ] || { echo "FAIL: no document under $prefix"; return 1; }
  installed() { [ -e "$prefix/$1" ]; }
  check_links installed "$prefix" "${docs[@]}" || found=1

  # The tools the Makefile runs, from where the system has them.
  for tool in make dasm sim65; do
    path=$(dirname "$(command -v "$tool")"):$path
  done
  mkdir -p "$work"
  if ! env -i PATH="$path" HOME="$work" make -C "$examples" OUT="$work/out" PREFIX="$prefix" \
      >"$work/make.log" 2>&1; then
    cat "$work/make.log"
    echo "FAIL: make in $examples"
    return 1
  fi
  for example in "$examples"/*_example.asm; do
    name=$(basename "$example" .asm)
    [ -s "$work/out/$name.out" ] || { echo "FAIL: $name wrote nothing"; found=1; }
  done
  [ -f "$example" ] || { echo "FAIL: no example program in $examples"; found=1; }
  env -i PATH="$path" HOME="$work" make -C "$examples" OUT="$work/out" PREFIX="$prefix" demo \
    >>"$work/make.log" 2>&1 || { cat "$work/make.log"; echo "FAIL: make demo in $examples"; found=1; }
  grep -q '^level1.pck unpacked to ' "$work/make.log" || { echo "FAIL: the demo printed no size"; found=1; }
  ! grep -qF "$source" "$work/make.log" || { echo "FAIL: the Makefile used the source tree $source"; found=1; }
  return $found
}
