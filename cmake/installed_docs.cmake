# The documents as they are installed, made at configure time in
# ${PROJECT_BINARY_DIR}/installed/<layout>/, and the example programs of
# target/README.md as files. Included by install.cmake.
#
# A document's relative links name files of the source tree. Installed, the
# files lie elsewhere, and not all of them are installed: each link is
# rewritten to where its file lies in the layout, or, where the layout
# holds no such file, the link becomes its text, "(in the source tree)". A layout is a list
# of places "<source path>=<installed path>", both relative (to the source
# tree and to the install prefix or the zip's folder); a source path that
# ends in / stands for everything under it, and the first match counts. An
# empty installed path: not installed.

# Markdown, read into a CMake string, would be cut at its semicolons where
# CMake takes the string for a list: they are held in this form meanwhile.
set(converters_semicolon "<converters-semicolon>")

# Writes `text` to `file` where the file holds something else, so that an
# unchanged file keeps its time and is not installed anew.
function(converters_write_if_changed file text)
  set(old "")
  if(EXISTS ${file})
    file(READ ${file} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${file} "${text}")
  endif()
endfunction()

# converters_rewrite_links(<source doc> <installed doc> <layout list var> <out var>)
function(converters_rewrite_links doc installed_doc places_var out)
  file(READ ${PROJECT_SOURCE_DIR}/${doc} text)
  string(REPLACE ";" "${converters_semicolon}" text "${text}")
  get_filename_component(doc_dir ${doc} DIRECTORY)
  get_filename_component(installed_dir ${installed_doc} DIRECTORY)
  set(result "")
  while(text MATCHES "\\[([^]]*)\\]\\(([^)# ]*)(#[^) ]*)?\\)")
    set(whole "${CMAKE_MATCH_0}")
    set(label "${CMAKE_MATCH_1}")
    set(link "${CMAKE_MATCH_2}")
    set(fragment "${CMAKE_MATCH_3}")
    string(FIND "${text}" "${whole}" at)
    string(SUBSTRING "${text}" 0 ${at} before)
    string(LENGTH "${whole}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${text}" ${after} -1 text)
    string(APPEND result "${before}")
    if(link STREQUAL "" OR link MATCHES "^[a-z]+:")
      string(APPEND result "${whole}")  # a heading of its own, or a web address
      continue()
    endif()
    get_filename_component(target ${PROJECT_SOURCE_DIR}/${doc_dir}/${link} ABSOLUTE)
    file(RELATIVE_PATH target ${PROJECT_SOURCE_DIR} ${target})
    set(placed "")
    set(found FALSE)
    foreach(place IN LISTS ${places_var})
      string(REGEX REPLACE "=.*" "" from "${place}")
      string(REGEX REPLACE "^[^=]*=" "" to "${place}")
      if(target STREQUAL from OR target STREQUAL "${from}/")
        set(placed "${to}")
      elseif(from MATCHES "/$")
        string(FIND "${target}" "${from}" prefix_at)
        if(NOT prefix_at EQUAL 0)
          continue()
        endif()
        string(LENGTH "${from}" from_length)
        string(SUBSTRING "${target}" ${from_length} -1 rest)
        if(to STREQUAL "")
          set(placed "")
        else()
          set(placed "${to}${rest}")
        endif()
      else()
        continue()
      endif()
      set(found TRUE)
      break()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "${doc}: the link ${link} leads to ${target}, which ${places_var} "
                          "places nowhere: add the file to it, installed or not (install.cmake)")
    endif()
    if(placed STREQUAL "")
      string(APPEND result "${label} (in the source tree)")
    else()
      file(RELATIVE_PATH relative /root/${installed_dir} /root/${placed})
      string(APPEND result "[${label}](${relative}${fragment})")
    endif()
  endwhile()
  string(APPEND result "${text}")
  string(REPLACE "${converters_semicolon}" ";" result "${result}")
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# converters_installed_docs(<layout name> <layout list var> <doc>=<installed doc>...)
# Writes each doc with its links rewritten to
# ${PROJECT_BINARY_DIR}/installed/<layout name>/<installed doc>.
function(converters_installed_docs layout places_var)
  foreach(pair IN LISTS ARGN)
    string(REGEX REPLACE "=.*" "" doc "${pair}")
    string(REGEX REPLACE "^[^=]*=" "" installed "${pair}")
    converters_rewrite_links(${doc} ${installed} ${places_var} text)
    converters_write_if_changed(${PROJECT_BINARY_DIR}/installed/${layout}/${installed} "${text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${doc})
  endforeach()
endfunction()

# The example programs: each asm block of target/README.md as
# <routine>_example.asm, named after the first routine it includes, in
# ${PROJECT_BINARY_DIR}/installed/examples/; the picture's example also
# with depack_small.asm, the other depacker of its interface.
function(converters_examples out_files)
  set(readme ${PROJECT_SOURCE_DIR}/target/README.md)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme})
  file(READ ${readme} text)
  string(REPLACE ";" "${converters_semicolon}" text "${text}")
  set(files "")
  set(routine_names "depack_small|depack_fast|depack_stream|expand_words|expand_fast|sprite_band")
  while(text MATCHES "\n```asm\n([^`]*)\n```")
    set(block "${CMAKE_MATCH_1}\n")
    string(FIND "${text}" "${CMAKE_MATCH_0}" at)
    string(LENGTH "${CMAKE_MATCH_0}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${text}" ${after} -1 text)
    if(NOT block MATCHES "include \"(${routine_names})\\.asm\"")
      message(FATAL_ERROR "target/README.md: an asm example that includes no routine")
    endif()
    set(routine ${CMAKE_MATCH_1})
    set(variants ${routine})
    if(routine STREQUAL "depack_fast")
      list(APPEND variants depack_small)
    endif()
    foreach(variant IN LISTS variants)
      string(REPLACE "\"${routine}.asm\"" "\"${variant}.asm\"" program "${block}")
      if(NOT variant STREQUAL routine)
        string(REPLACE " or ${variant}.asm" " or ${routine}.asm" program "${program}")
      endif()
      set(header "${converters_semicolon} An example of target/README.md (the routines' README), for the\n")
      string(APPEND header "${converters_semicolon} machine of sim65_machine.asm. Its Makefile builds and runs it.\n")
      string(REPLACE "${converters_semicolon}" ";" program "${header}${program}")
      set(file ${PROJECT_BINARY_DIR}/installed/examples/${variant}_example.asm)
      converters_write_if_changed(${file} "${program}")
      list(APPEND files ${file})
    endforeach()
  endwhile()
  set(${out_files} ${files} PARENT_SCOPE)
endfunction()
