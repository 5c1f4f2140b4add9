# Installation and the packages. On POSIX systems: the four programs into
# bin, a man page for each into share/man/man1, the 6502 routines with their
# README into share/asm-converters/target, where an assembler is pointed with
# -I, their forms for ca65, ACME and 64tass into a folder each below it, and
# into share/doc/asm-converters the README, doc/ (less hacking.md,
# which is for changing the source), the copyright, the changelog and
# examples/: samples/ with the example programs of target/README.md; cpack
# -G DEB packs the same files under /usr. The pages are configured from
# man/*.1.in, the changelog from debian/changelog.in, so that the version
# set once in project() reaches them and the package. On Windows: a zip of
# one folder holding the programs, the routines in target/ (and their other
# forms in its folders), the README,
# doc/, examples/ and LICENSE. The documents' links are rewritten for each
# layout (installed_docs.cmake).
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/installed_docs.cmake)

# The name of the packages, also shown in the footer of the man pages.
set(CONVERTERS_PACKAGE_NAME asm-converters)

# The routines, the documents and the examples: the same files for every
# package, the documents as installed_docs.cmake rewrites them.
file(GLOB CONVERTERS_TARGET_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/target/*.asm)
# The routines' forms for the other assemblers, each in its folder beside them.
set(CONVERTERS_TARGET_FORMS ca65 acme 64tass)
foreach(form IN LISTS CONVERTERS_TARGET_FORMS)
  file(GLOB CONVERTERS_TARGET_${form}_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/target/${form}/*)
endforeach()
file(GLOB converters_docs CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/doc/*.md)
list(REMOVE_ITEM converters_docs doc/hacking.md)
file(GLOB converters_samples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/samples/*.pic
     ${PROJECT_SOURCE_DIR}/samples/*.bin ${PROJECT_SOURCE_DIR}/samples/*.asm)
list(APPEND converters_samples ${PROJECT_SOURCE_DIR}/samples/Makefile)
converters_examples(converters_example_programs)
# Where a link may lead, in each layout ("<source>=<installed>", as
# installed_docs.cmake reads them); the rest of the source tree is not
# installed.
set(converters_not_installed "doc/hacking.md=" "bench/=" "fuzz/=" "tools/=" "src/=" "tests/=")

if(WIN32)
  # cpack -G ZIP in the build folder: one folder, as a user unpacks it
  # anywhere, with the routines in target/ beside the programs.
  set(converters_places "README.md=README.md" "LICENSE=LICENSE" ${converters_not_installed}
      "doc/=doc/" "target/=target/" "samples/=examples/")
  set(docs README.md=README.md target/README.md=target/README.md)
  set(installed ${PROJECT_BINARY_DIR}/installed/zip)
  set(doc_files "")
  foreach(doc IN LISTS converters_docs)
    list(APPEND docs ${doc}=${doc})
    list(APPEND doc_files ${installed}/${doc})
  endforeach()
  converters_installed_docs(zip converters_places ${docs})
  install(TARGETS ${CONVERTERS_PROGRAMS} RUNTIME DESTINATION .)
  install(FILES ${CONVERTERS_TARGET_FILES} ${installed}/target/README.md DESTINATION target)
  foreach(form IN LISTS CONVERTERS_TARGET_FORMS)
    install(FILES ${CONVERTERS_TARGET_${form}_FILES} DESTINATION target/${form})
  endforeach()
  install(FILES ${installed}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
  install(FILES ${doc_files} DESTINATION doc)
  install(FILES ${converters_samples} ${converters_example_programs} DESTINATION examples)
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

# The documents with their links as the files lie under the prefix.
set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CONVERTERS_PACKAGE_NAME})
set(targetdir ${CMAKE_INSTALL_DATAROOTDIR}/${CONVERTERS_PACKAGE_NAME}/target)
set(converters_places "README.md=${docdir}/README.md" "LICENSE=${docdir}/copyright" ${converters_not_installed}
    "doc/=${docdir}/doc/" "target/=${targetdir}/" "samples/=${docdir}/examples/")
set(docs README.md=${docdir}/README.md target/README.md=${targetdir}/README.md)
set(installed ${PROJECT_BINARY_DIR}/installed/posix)
set(doc_files "")
foreach(doc IN LISTS converters_docs)
  list(APPEND docs ${doc}=${docdir}/${doc})
  list(APPEND doc_files ${installed}/${docdir}/${doc})
endforeach()
converters_installed_docs(posix converters_places ${docs})

# The routines where an assembler is pointed: dasm -I<prefix>/share/asm-converters/target.
install(FILES ${CONVERTERS_TARGET_FILES} ${installed}/${targetdir}/README.md DESTINATION ${targetdir})
foreach(form IN LISTS CONVERTERS_TARGET_FORMS)
  install(FILES ${CONVERTERS_TARGET_${form}_FILES} DESTINATION ${targetdir}/${form})
endforeach()

set(CONVERTERS_MAINTAINER "Converters maintainers <maintainers@converters.example>"
    CACHE STRING "Maintainer field of the Debian package")
set(CONVERTERS_HOMEPAGE "" CACHE STRING "Homepage field of the Debian package (empty: none)")

# The copyright in Debian's machine-readable form: its licence paragraph is
# LICENSE, whose first line is the copyright notice, indented by one space
# with "." for an empty line.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE terms)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(FIND "${terms}" "\n\n" end)
string(SUBSTRING "${terms}" 0 ${end} notice)
string(REPLACE "Copyright (c) " "" CONVERTERS_COPYRIGHT "${notice}")
math(EXPR end "${end} + 2")
string(SUBSTRING "${terms}" ${end} -1 terms)
string(STRIP "${terms}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " CONVERTERS_LICENSE_TERMS " ${terms}")
set(copyright ${PROJECT_BINARY_DIR}/doc/copyright)
configure_file(${PROJECT_SOURCE_DIR}/debian/copyright.in ${copyright} @ONLY)

# The changelog of a native package: one entry, the version's. Its date is
# that of the configuration, or SOURCE_DATE_EPOCH's where that is set, as
# for a reproducible build.
string(TIMESTAMP CONVERTERS_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(changelog ${PROJECT_BINARY_DIR}/doc/changelog)
configure_file(${PROJECT_SOURCE_DIR}/debian/changelog.in ${changelog} @ONLY)
if(CONVERTERS_GZIP)
  add_custom_command(OUTPUT ${changelog}.gz
                     COMMAND ${CONVERTERS_GZIP} -9nc ${changelog} > ${changelog}.gz
                     DEPENDS ${changelog}
                     COMMENT "Compressing the changelog")
  set(changelog ${changelog}.gz)
endif()
add_custom_target(changelog ALL DEPENDS ${changelog})

install(FILES ${installed}/${docdir}/README.md ${copyright} ${changelog} DESTINATION ${docdir})
install(FILES ${doc_files} DESTINATION ${docdir}/doc)
install(FILES ${converters_samples} ${converters_example_programs} DESTINATION ${docdir}/examples)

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
