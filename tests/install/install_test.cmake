# cmake --install into a fresh prefix installs what a package of Dask View
# holds and nothing else: the programs, their modules, manual pages and
# bash completions, and the documents. The installed programs run, and each
# completion registers its program.
set(prefix ${BUILD_DIR}/install-test)
file(REMOVE_RECURSE ${prefix})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

set(expected ${MODULE_DIR}/dask_window.so ${MODULE_DIR}/dask_speaker.so
    share/doc/daskview/README.md share/doc/daskview/LICENSE)
foreach(program ${PROGRAMS})
  list(APPEND expected bin/${program} share/man/man1/${program}.1 share/bash-completion/completions/${program})
endforeach()
file(GLOB_RECURSE docs RELATIVE ${SOURCE_DIR}/docs ${SOURCE_DIR}/docs/*)
foreach(doc ${docs})
  list(APPEND expected share/doc/daskview/docs/${doc})
endforeach()
file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
list(SORT expected)
list(SORT installed)
if(NOT installed STREQUAL expected)
  set(missing ${expected})
  list(REMOVE_ITEM missing ${installed})
  set(unexpected ${installed})
  list(REMOVE_ITEM unexpected ${expected})
  message(FATAL_ERROR "the installed tree differs: missing '${missing}', not expected '${unexpected}'")
endif()
foreach(document README.md LICENSE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE_DIR}/${document} ${prefix}/share/doc/daskview/${document}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the installed ${document} is not the source's")
  endif()
endforeach()
foreach(program ${PROGRAMS})
  execute_process(COMMAND bash --norc -c "source \"$1\" && complete -p ${program}" _
                          ${prefix}/share/bash-completion/completions/${program}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out MATCHES "^complete -F _daskview[a-z_]* ${program}\n$" OR NOT err STREQUAL "")
    message(FATAL_ERROR "the completion of ${program} is not registered: status ${status}, '${out}', errors '${err}'")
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
