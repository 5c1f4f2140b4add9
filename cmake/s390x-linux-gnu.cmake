# Cross build for Linux on s390x (big-endian, 64-bit) with Debian's g++-s390x-linux-gnu, run under
# qemu-s390x; see cmake/linux-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CONVERTERS_CROSS_TRIPLE s390x-linux-gnu)
set(CONVERTERS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
