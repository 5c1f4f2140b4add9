# Cross build for macOS with zig's C++ compiler (clang with macOS's headers
# and libc++, and a Mach-O linker), for the compile and link check of the
# macos preset (cmake/macos.cmake), which passes the compiler: a script that
# runs `zig c++ -target <arch>-macos`, and `zig ar` and `zig ranlib` for the
# static libraries. The programs cannot run on the build machine.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR ${CONVERTERS_MACOS_PROCESSOR})
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CONVERTERS_MACOS_PROCESSOR)

# Nothing of the build machine's libraries or headers is for macOS.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
