# Each manual page is one groff formats without a single warning (-ww: all
# of them), and one man shows: its NAME line, the program's name and what it
# does, comes out of `man -l` at 80 columns.
foreach(page ${PAGES})
  get_filename_component(program ${page} NAME_WLE)
  execute_process(COMMAND groff -ww -man -z ${page}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff -ww on ${page}: status ${status}\n${warnings}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 man -l ${page}
                  RESULT_VARIABLE status OUTPUT_VARIABLE shown ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
    message(FATAL_ERROR "man -l ${page}: status ${status}\n${errors}")
  endif()
  # man justifies the line, so the dash may stand after more than one space.
  if(NOT shown MATCHES "\nNAME\n +${program} +- [a-z]")
    message(FATAL_ERROR "man -l ${page} shows no NAME line for ${program}:\n${shown}")
  endif()
endforeach()
