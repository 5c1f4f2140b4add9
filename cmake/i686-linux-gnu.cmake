# Cross build for Linux on i686 (little-endian, 32-bit) with Debian's g++-i686-linux-gnu, run under
# qemu-i386; see cmake/linux-cross.cmake.
#
# The i686 preset (CMakePresets.json) builds for SSE2, which every 32-bit x86 processor that runs
# SSE2 programs has, so that the cores take their 16-byte paths (streams/simd.h) as they do on
# x86-64. Its other flags: -mfpmath=sse computes doubles in the SSE registers, rounded as on
# x86-64, not in the x87's wider ones (only tools/gen computes with them); -mstackrealign makes
# the functions that keep SSE values on the stack align it themselves, as qemu-i386 7.2 enters a
# signal handler with the stack not aligned to the 16 bytes that the ABI promises and the Linux
# kernel keeps (built without it, the removal of the destination on SIGTERM crashed under qemu).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CONVERTERS_CROSS_TRIPLE i686-linux-gnu)
set(CONVERTERS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
# qemu shows the programs a 32-bit Atom (N270): SSE2 and no AVX, as the 32-bit x86 machines
# have, so that wordsquash's passes, which choose AVX2 where the processor has it (as qemu's
# default processor and most x86-64 machines do), take their 16-byte paths too. Its core's
# tests run once more on qemu's default processor, for the AVX2 paths built for 32-bit x86.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CONVERTERS_QEMU_PROGRAM} -cpu n270)
set(CONVERTERS_EMULATOR_WITH_AVX2 ${CONVERTERS_QEMU_PROGRAM} -cpu max)
