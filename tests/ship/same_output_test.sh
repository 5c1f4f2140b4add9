#!/usr/bin/env bash
# Runs the programs of a cross build (through the emulator: the Windows ones
# under wine, those of another Linux processor under qemu-user) and the Linux
# x86-64 programs on the same inputs and requires the same bytes of them:
# standard output, exit status and destination file. The inputs are the
# samples, the packed samples, generated pictures, sprites and texts (made by
# the Linux build's tools/gen), a packed stream cut inside a run, and the
# usual failures: no arguments, a missing source, a directory as source, a
# sprite file that is too long. Without the Linux programs it is skipped
# (status 77), and fails under CI.
# Usage: same_output_test.sh <Linux build dir> <samples dir> <squashimg>
#          <unsquashimg> <wordsquash> <spriteslice> <emulator...>
set -euo pipefail
linux=$1 samples=$2
declare -A cross=([squashimg]=$3 [unsquashimg]=$4 [wordsquash]=$5 [spriteslice]=$6)
shift 6
emulator=("$@")
declare -A native=(
  [squashimg]=$linux/bin/squashimg
  [unsquashimg]=$linux/bin/unsquashimg
  [wordsquash]=$linux/bin/wordsquash
  [spriteslice]=$linux/bin/spriteslice
  [gen_picture]=$linux/tools/gen/gen_picture
  [gen_sprites]=$linux/tools/gen/gen_sprites
  [gen_text]=$linux/tools/gen/gen_text)
for p in "${!native[@]}"; do
  if [ ! -x "${native[$p]}" ]; then
    echo "no Linux program ${native[$p]}: build the release preset first"
    [ "${CI:-}" = true ] && exit 1
    exit 77
  fi
done

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0
cases=0

# same <name> <program> <args...>: "@out" in the arguments stands for the
# destination, a fresh file of each side.
same() {
  local name=$1 program=$2
  shift 2
  local side
  for side in linux cross; do
    mkdir -p "$dir/$side"
    rm -f "$dir/$side/dest"
    local args=() a
    for a in "$@"; do args+=("${a//@out/$dir/$side/dest}"); done
    local run=("${native[$program]}")
    [ $side = cross ] && run=("${emulator[@]}" "${cross[$program]}")
    set +e
    "${run[@]}" "${args[@]}" >"$dir/$side/stdout" 2>"$dir/$side/stderr" </dev/null
    echo $? >"$dir/$side/status"
    set -e
    [ -f "$dir/$side/dest" ] || echo "(none)" >"$dir/$side/dest"
  done
  cases=$((cases + 1))
  local what
  for what in status stdout stderr dest; do
    if ! cmp -s "$dir/linux/$what" "$dir/cross/$what"; then
      echo "FAIL: $name: $what differs ($(cmp "$dir/linux/$what" "$dir/cross/$what" 2>&1 | sed 's|.*/||'); Linux: $(head -c 80 "$dir/linux/$what" | od -An -c | head -2 | tr -s ' '), cross build: $(head -c 80 "$dir/cross/$what" | od -An -c | head -2 | tr -s ' '))"
      status=1
    fi
  done
}

# Generated data besides the samples: a picture with runs of every length, a
# sprite file of 256 blocks, and texts with thousands of different words, so
# that the dictionary, its index and every word code are compared too.
"${native[gen_picture]}" picture 300000 7 >"$dir/picture.bin"
"${native[gen_sprites]}" 256 7 >"$dir/gen_sprites.bin"
"${native[gen_text]}" 400000 7 >"$dir/text7.asm"
"${native[gen_text]}" 50000 11 >"$dir/text11.asm"
inputs=("$samples"/*.pic "$samples/sprites.bin" "$samples/text.asm" "$dir/picture.bin")
for f in "${inputs[@]}"; do
  same "squashimg $(basename "$f")" squashimg "$f" @out
  "${native[squashimg]}" "$f" "$dir/$(basename "$f").pck"
  same "unsquashimg $(basename "$f").pck" unsquashimg "$dir/$(basename "$f").pck" @out
done
# A repeat run's control byte with its value missing: completed with FF bytes.
printf '\001AB\203' >"$dir/cut.pck"
same "unsquashimg of a cut stream" unsquashimg "$dir/cut.pck" @out
for f in "$samples/text.asm" "$samples/demo.asm" "$dir/text7.asm" "$dir/text11.asm"; do
  same "wordsquash $(basename "$f")" wordsquash "$f" @out
done
for f in "$samples/sprites.bin" "$dir/gen_sprites.bin"; do
  same "spriteslice $(basename "$f")" spriteslice "$f" @out
done
head -c 16385 /dev/zero >"$dir/too_long.bin"
same "spriteslice of 16385 bytes" spriteslice "$dir/too_long.bin" @out
for p in squashimg unsquashimg wordsquash spriteslice; do
  same "$p without arguments" $p
  same "$p with one argument" $p "$samples/text.asm"
  same "$p with a missing source" $p "$dir/missing" @out
  same "$p with a directory as source" $p "$dir" @out
done

echo "$cases cases compared"
exit $status
