# Cross build for 64-bit Windows with Debian's mingw-w64 (packages
# g++-mingw-w64-x86-64-posix and wine). The posix thread model gives the C++
# library its threads, which the tests use. The programs are linked
# statically, so that they need no runtime DLL of the compiler, and the tests
# run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest runs the test programs, and lists their tests, through wine. Debian's
# wine 8 comes without its preloader; a process then now and then fails to
# start ("failed to map the shared user data: c0000018") when a randomly placed
# mapping takes an address that wine needs. Without address randomization
# (setarch -R, inherited by the programs the tests start) the layout is the
# same in every run.
find_program(CONVERTERS_WINE wine REQUIRED)
find_program(CONVERTERS_SETARCH setarch)
if(CONVERTERS_SETARCH)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CONVERTERS_SETARCH} -R ${CONVERTERS_WINE})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CONVERTERS_WINE})
endif()
