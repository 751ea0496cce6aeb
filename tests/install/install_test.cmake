# cmake --install into a fresh prefix puts the programs in PREFIX/bin and
# their manual pages in PREFIX/share/man/man1, and the installed programs
# run.
set(prefix ${BUILD_DIR}/install-test)
file(REMOVE_RECURSE ${prefix})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

foreach(program ${PROGRAMS})
  if(NOT EXISTS ${prefix}/bin/${program} OR IS_DIRECTORY ${prefix}/bin/${program})
    message(FATAL_ERROR "${program} is not in ${prefix}/bin")
  endif()
endforeach()
foreach(program ${PROGRAMS})
  if(NOT EXISTS ${prefix}/share/man/man1/${program}.1)
    message(FATAL_ERROR "the manual page ${program}.1 is not in ${prefix}/share/man/man1")
  endif()
endforeach()

execute_process(COMMAND ${prefix}/bin/daskview --version
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "daskview ${VERSION}\n" OR NOT err STREQUAL "")
  message(FATAL_ERROR "installed daskview --version: status ${status}, output '${out}', errors '${err}'")
endif()
execute_process(COMMAND ${prefix}/bin/SB --version RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installed SB --version: status ${status}")
endif()
# The window's module is found beside the installed programs: without a
# display they get as far as SDL's answer.
foreach(command "daskview --window" "SB --window ${prefix}/share/man/man1/daskview.1")
  separate_arguments(command)
  execute_process(COMMAND env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ${prefix}/bin/${command}
                  WORKING_DIRECTORY ${prefix} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT status EQUAL 2 OR NOT err MATCHES "--window needs a display")
    message(FATAL_ERROR "installed ${command}: status ${status}, errors '${err}'")
  endif()
endforeach()
execute_process(COMMAND ${prefix}/bin/daskview-shot --version
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "daskview-shot ${VERSION}\n" OR NOT err STREQUAL "")
  message(FATAL_ERROR "installed daskview-shot --version: status ${status}, output '${out}', errors '${err}'")
endif()
# Each installed page is one man reads: the page of each program, with the
# part only that page has.
set(daskview_part "DASK.PAL")
set(SB_part "List keys|In a pack's list")
set(daskview-shot_part "index.html")
foreach(program ${PROGRAMS})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 man --warnings -l ${prefix}/share/man/man1/${program}.1
                  RESULT_VARIABLE status OUTPUT_VARIABLE page ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "" OR NOT page MATCHES "\nNAME\n +${program} +- "
     OR NOT page MATCHES "${${program}_part}")
    message(FATAL_ERROR "the manual page ${program}.1 does not read: status ${status}\n${warnings}\n${page}")
  endif()
endforeach()
file(REMOVE_RECURSE ${prefix})
