# Cross build for Linux on i686 (little-endian, 32-bit) with Debian's g++-i686-linux-gnu, run under
# qemu-i386; see cmake/linux-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CONVERTERS_CROSS_TRIPLE i686-linux-gnu)
set(CONVERTERS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
