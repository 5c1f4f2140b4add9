# The shared part of the cross builds for other Linux processors with Debian's
# cross compilers (g++-<triple>, packages g++-aarch64-linux-gnu and the like);
# cmake/<triple>.cmake sets CONVERTERS_CROSS_TRIPLE, CMAKE_SYSTEM_PROCESSOR
# and CONVERTERS_QEMU, and includes this. The programs and the tests are
# linked statically, so that qemu-user (package qemu-user) runs them without
# the target's C library installed, and CTest runs every test program, and
# lists its tests, through it. The kernel gets no binfmt handler for the
# target's programs: the tests start the built programs through the same
# emulator (tests/CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${CONVERTERS_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${CONVERTERS_CROSS_TRIPLE}-g++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_FIND_ROOT_PATH /usr/${CONVERTERS_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(CONVERTERS_QEMU_PROGRAM NAMES ${CONVERTERS_QEMU} ${CONVERTERS_QEMU}-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CONVERTERS_QEMU_PROGRAM})
