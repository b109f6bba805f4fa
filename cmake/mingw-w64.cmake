# What both MinGW-w64 toolchains share: the compilers of GARNOVIK_MINGW (the
# target's triplet), its libraries, and a static link, so that garnovik.exe
# needs no runtime DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${GARNOVIK_MINGW}-gcc)
set(CMAKE_CXX_COMPILER ${GARNOVIK_MINGW}-g++)
set(CMAKE_RC_COMPILER ${GARNOVIK_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${GARNOVIK_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
