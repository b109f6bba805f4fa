# Builds the Debian package, checks that it holds exactly its files, and runs
# lintian on it (when it is installed): no errors, no warnings.
# The package must say ARCHITECTURE, the target's.
#   cmake -DBUILD_DIR=... -DARCHITECTURE=... [-DRUN_HERE=ON] -DWORK=... -P package_test.cmake
if(RUN_HERE)
  # Its programs name the cross build's own loader, to run on the build
  # machine.
  message(STATUS "a build made to run on the build machine is not a package to install: skipped")
  return()
endif()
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
execute_process(COMMAND dpkg-deb -f ${packages} Architecture OUTPUT_VARIABLE architecture
                OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(name ${packages} NAME)
if(NOT architecture STREQUAL ARCHITECTURE OR NOT name MATCHES "_${ARCHITECTURE}\\.deb$")
  message(FATAL_ERROR "${name} says Architecture: ${architecture}; the target is ${ARCHITECTURE}")
endif()
string(REGEX MATCHALL "\\./[^\n]*[^/\n]\n" files "${listing}")
string(REPLACE "\n" "" files "${files}")
list(SORT files)
set(expected ./usr/bin/garnovik ./usr/share/doc/garnovik/README.md.gz
    ./usr/share/doc/garnovik/changelog.gz ./usr/share/doc/garnovik/copyright
    ./usr/share/doc/garnovik/examples/garnovik-nightly.cron
    ./usr/share/doc/garnovik/examples/garnovik.cron
    ./usr/share/doc/garnovik/examples/garnovik.cron.d
    ./usr/share/doc/garnovik/examples/garnovik.service
    ./usr/share/doc/garnovik/examples/garnovik.timer ./usr/share/man/man1/garnovik.1.gz)
if(NOT files STREQUAL expected)
  message(FATAL_ERROR "the package holds: ${files}")
endif()
find_program(LINTIAN lintian)
if(LINTIAN)
  execute_process(COMMAND ${LINTIAN} --fail-on error,warning ${packages}
                  OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "lintian:\n${report}")
  endif()
  message(STATUS "lintian: ${report}")
else()
  message(STATUS "lintian is not installed: the package was not checked")
endif()
file(REMOVE_RECURSE ${WORK})
message(STATUS "package holds: ${files}")
