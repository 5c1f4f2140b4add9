# Installation and the packages. On POSIX systems: the four programs into
# bin and a man page for each into share/man/man1, and the Debian package.
# The pages are configured from man/*.1.in so that the version set once in
# project() reaches them and the package. On Windows: a zip of the four
# programs, the README and the documentation.
include(GNUInstallDirs)

# The name of the packages, also shown in the footer of the man pages.
set(CONVERTERS_PACKAGE_NAME asm-converters)

if(WIN32)
  # cpack -G ZIP in the build folder: one folder holding the programs,
  # README.md and doc/, as a user unpacks it anywhere.
  install(TARGETS ${CONVERTERS_PROGRAMS} RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/doc/ DESTINATION doc)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME ${CONVERTERS_PACKAGE_NAME})
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_FILE_NAME ${CONVERTERS_PACKAGE_NAME}-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()

install(TARGETS ${CONVERTERS_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Debian ships man pages compressed with gzip -9n (no name, no time stamp, so
# the bytes do not depend on the build); a plain install gets the same files.
find_program(CONVERTERS_GZIP gzip)
set(man_pages "")
foreach(program IN LISTS CONVERTERS_PROGRAMS)
  set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
  configure_file(${PROJECT_SOURCE_DIR}/man/${program}.1.in ${page} @ONLY)
  if(CONVERTERS_GZIP)
    add_custom_command(OUTPUT ${page}.gz
                       COMMAND ${CONVERTERS_GZIP} -9nc ${page} > ${page}.gz
                       DEPENDS ${page}
                       COMMENT "Compressing man page ${program}.1")
    list(APPEND man_pages ${page}.gz)
  else()
    list(APPEND man_pages ${page})
  endif()
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Debian package: cpack -G DEB in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${CONVERTERS_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CONVERTERS_MAINTAINER "Converters maintainers <maintainers@converters.example>"
    CACHE STRING "Maintainer field of the Debian package")
set(CONVERTERS_HOMEPAGE "" CACHE STRING "Homepage field of the Debian package (empty: none)")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CONVERTERS_MAINTAINER}")
if(CONVERTERS_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CONVERTERS_HOMEPAGE}")
endif()
# The extended description; CPack puts the summary in front and indents the
# lines as the control file wants them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Four command-line converters for a program built from assembler sources:
squashimg packs any file, in practice picture data, into a byte-oriented
run-length stream and unsquashimg restores it byte for byte; wordsquash
replaces the most frequent words in the strings of an assembler source by
one-byte codes and appends the dictionary as assembler data; spriteslice
regroups bytes of 64-byte sprite blocks into planes.")
include(CPack)
