# Cross build for Linux on aarch64 (little-endian, 64-bit) with Debian's g++-aarch64-linux-gnu, run under
# qemu-aarch64; see cmake/linux-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CONVERTERS_CROSS_TRIPLE aarch64-linux-gnu)
set(CONVERTERS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
