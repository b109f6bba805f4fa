# Writes a text file as DOS text for the Windows zip: every line ended by CR
# LF, and nothing but plain ASCII (a character outside it fails the build).
#   cmake -DSOURCE=in -DOUTPUT=out -P dos_text.cmake
# Also included by text_manual.cmake, which sets TEXT itself.
if(NOT DEFINED TEXT)
  file(READ ${SOURCE} TEXT)
endif()
string(REGEX MATCH "[^\t\n\r -~]" foreign "${TEXT}")
if(NOT foreign STREQUAL "")
  message(FATAL_ERROR "${SOURCE} holds a character that is not plain ASCII: '${foreign}'")
endif()
string(REPLACE "\r\n" "\n" TEXT "${TEXT}")
string(REPLACE "\n" "\r\n" TEXT "${TEXT}")
file(WRITE ${OUTPUT} "${TEXT}")
