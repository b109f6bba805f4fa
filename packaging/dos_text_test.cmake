# The Windows zip's documents as it makes them: the README, the manual, the
# task example and the licence become CR LF text in plain ASCII; and text that is not
# plain ASCII is refused.
#   cmake -DSOURCE_DIR=... -DWORK=... -P dos_text_test.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(script_README.txt dos_text.cmake)
set(source_README.txt ${SOURCE_DIR}/README.md)
set(script_garnovik.txt text_manual.cmake)
set(source_garnovik.txt ${SOURCE_DIR}/garnovik.1)
set(script_garnovik-task.txt dos_text.cmake)
set(source_garnovik-task.txt ${SOURCE_DIR}/packaging/examples/garnovik-task.txt)
set(script_LICENSE.txt dos_text.cmake)
set(source_LICENSE.txt ${SOURCE_DIR}/LICENSE)
foreach(out README.txt garnovik.txt garnovik-task.txt LICENSE.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${source_${out}} -DOUTPUT=${WORK}/${out}
                          -P ${SOURCE_DIR}/packaging/${script_${out}} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${out} could not be made")
  endif()
  file(READ ${WORK}/${out} bytes HEX)
  # Every byte printable ASCII, tab, CR or LF; every LF after a CR. The bytes
  # that break the rule are searched for, each byte's two hex digits and a
  # blank: a pattern matched over the whole file at once recurses a step a
  # byte, which overflows CMake's stack on a long document.
  string(REGEX REPLACE "(..)" "\\1 " spaced "${bytes}")
  string(REGEX MATCH "(^| )(0[0-8bcef]|1[0-9a-f]|7f|[89a-f][0-9a-f]) " foreign "${spaced}")
  if(bytes STREQUAL "" OR NOT foreign STREQUAL "")
    message(FATAL_ERROR "${out} is not plain ASCII")
  endif()
  string(REGEX MATCH "(^|[^d] )0a" bare "${spaced}")
  if(NOT bare STREQUAL "")
    message(FATAL_ERROR "${out} has a line feed without a carriage return")
  endif()
endforeach()
string(ASCII 195 169 accent)
file(WRITE ${WORK}/foreign.md "caf${accent}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${WORK}/foreign.md -DOUTPUT=${WORK}/foreign.txt
                        -P ${SOURCE_DIR}/packaging/dos_text.cmake
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(status EQUAL 0)
  message(FATAL_ERROR "text that is not plain ASCII was let through")
endif()
file(REMOVE_RECURSE ${WORK})
