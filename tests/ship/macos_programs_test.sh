#!/usr/bin/env bash
# Checks the programs of the macos preset, which the build machine cannot
# run: each is a 64-bit Mach-O executable for its processor (the header's
# magic number, CPU type and file type) that loads macOS's system library.
# Usage: macos_programs_test.sh <arch>:<program>...   (arch: aarch64, x86_64)
set -euo pipefail
status=0
for entry in "$@"; do
  arch=${entry%%:*} program=${entry#*:}
  case $arch in
    aarch64) cpu="0c 00 00 01" ;;  # CPU_TYPE_ARM64
    x86_64) cpu="07 00 00 01" ;;   # CPU_TYPE_X86_64
    *) echo "FAIL: unknown architecture $arch"; exit 1 ;;
  esac
  if [ ! -f "$program" ]; then
    echo "FAIL: $program was not built"
    status=1
    continue
  fi
  # Little-endian fields: MH_MAGIC_64, the CPU type, its subtype, MH_EXECUTE.
  header=$(od -An -v -tx1 -N16 "$program" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')
  expected_start="cf fa ed fe $cpu"
  if [ "${header:0:23}" != "$expected_start" ] || [ "${header:36:11}" != "02 00 00 00" ]; then
    echo "FAIL: $program is no Mach-O executable for $arch (header: $header)"
    status=1
  elif ! grep -q /usr/lib/libSystem.B.dylib "$program"; then
    echo "FAIL: $program does not load libSystem"
    status=1
  else
    echo "$program: Mach-O executable for $arch"
  fi
done
exit $status
