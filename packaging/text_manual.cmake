# Renders the manual page as plain DOS text for the Windows zip:
#   cmake -DSOURCE=garnovik.1 -DOUTPUT=garnovik.txt -P text_manual.cmake
execute_process(
  COMMAND groff -t -man -Tascii -P-c -P-b -P-u ${SOURCE}
  OUTPUT_VARIABLE TEXT
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff failed on ${SOURCE}")
endif()
# The ASCII device draws a bullet by overstriking + with o: a plain * instead.
string(ASCII 8 backspace)
string(REPLACE "+${backspace}o" "*" TEXT "${TEXT}")
include(${CMAKE_CURRENT_LIST_DIR}/dos_text.cmake)
