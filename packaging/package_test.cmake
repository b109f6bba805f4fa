# Builds the Debian package and checks that it holds exactly its three files.
#   cmake -DBUILD_DIR=... -DWORK=... -P package_test.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND cpack -G DEB -B ${WORK} --config ${BUILD_DIR}/CPackConfig.cmake
                WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed")
endif()
file(GLOB packages ${WORK}/*.deb)
execute_process(COMMAND dpkg-deb -c ${packages} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -c failed on ${packages}")
endif()
string(REGEX MATCHALL "\\./[^\n]*[^/\n]\n" files "${listing}")
string(REPLACE "\n" "" files "${files}")
list(SORT files)
set(expected ./usr/bin/garnovik ./usr/share/doc/garnovik/copyright
    ./usr/share/man/man1/garnovik.1.gz)
if(NOT files STREQUAL expected)
  message(FATAL_ERROR "the package holds: ${files}")
endif()
file(REMOVE_RECURSE ${WORK})
message(STATUS "package holds: ${files}")
