# Cross build for another Linux target with Debian's cross compilers:
#
#   cmake -S . -B build-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-cross.cmake \
#         -DGARNOVIK_CROSS=i686-linux-gnu
#
# GARNOVIK_CROSS is the target's triplet (i686-linux-gnu,
# arm-linux-gnueabihf, aarch64-linux-gnu, s390x-linux-gnu ...): the compilers
# are GARNOVIK_CROSS-gcc and -g++, the libraries those of /usr/GARNOVIK_CROSS.
# The tests build GoogleTest from /usr/src/googletest with the same
# compilers.
if(NOT GARNOVIK_CROSS)
  message(FATAL_ERROR "set GARNOVIK_CROSS to the target's triplet, e.g. i686-linux-gnu")
endif()
set(CMAKE_SYSTEM_NAME Linux)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${GARNOVIK_CROSS}")
set(CMAKE_C_COMPILER ${GARNOVIK_CROSS}-gcc)
set(CMAKE_CXX_COMPILER ${GARNOVIK_CROSS}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${GARNOVIK_CROSS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# GCC's notes that 32-bit ARM passes some arguments as GCC 7.1 changed it:
# nothing here is linked with code built before.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
  set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
endif()
# Passed on to the try-compiles of the configure checks.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GARNOVIK_CROSS)

# With GARNOVIK_CROSS_RUN_HERE, the programs name the target's own loader in
# /usr/GARNOVIK_CROSS and find its libraries there, so that they run on this
# machine as they are: a 32-bit x86 target on a 64-bit x86 kernel, which is
# how the tests run such a build. Not for packages.
if(GARNOVIK_CROSS_RUN_HERE)
  file(GLOB GARNOVIK_CROSS_LOADER /usr/${GARNOVIK_CROSS}/lib/ld-linux*.so.* /usr/${GARNOVIK_CROSS}/lib/ld64.so.*)
  list(GET GARNOVIK_CROSS_LOADER 0 GARNOVIK_CROSS_LOADER)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--dynamic-linker=${GARNOVIK_CROSS_LOADER}")
  # In the build tree only: the installed program has no search path.
  set(CMAKE_BUILD_RPATH /usr/${GARNOVIK_CROSS}/lib)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GARNOVIK_CROSS_RUN_HERE)
