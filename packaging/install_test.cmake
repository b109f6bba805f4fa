# Installs the build into a fresh prefix, checks what it holds, and runs the
# installed program on the sample home node.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK=... -P install_test.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK}/prefix
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
file(GLOB_RECURSE installed RELATIVE ${WORK}/prefix ${WORK}/prefix/*)
list(SORT installed)
if(NOT installed STREQUAL "bin/garnovik;share/man/man1/garnovik.1")
  message(FATAL_ERROR "installed: ${installed}")
endif()
file(COPY ${SOURCE_DIR}/examples/homenode/ DESTINATION ${WORK}/node)
# A cross build tested under an emulator runs through it.
separate_arguments(emulator UNIX_COMMAND "$ENV{GARNOVIK_TEST_EMULATOR}")
execute_process(COMMAND ${emulator} ${WORK}/prefix/bin/garnovik WORKING_DIRECTORY ${WORK}/node
                RESULT_VARIABLE status OUTPUT_VARIABLE console ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "the installed garnovik failed (${status}): ${console}${errors}")
endif()
file(READ ${WORK}/node/ALLFILES.TXT listing)
string(FIND "${listing}" "FREEDOS.ZIP  44123K FreeDOS" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed garnovik wrote no listing of the sample")
endif()
file(REMOVE_RECURSE ${WORK})
message(STATUS "installed and ran: ${installed}")
