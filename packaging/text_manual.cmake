# Renders the manual page as plain DOS text for the Windows zip:
#   cmake -DSOURCE=garnovik.1 -DOUTPUT=garnovik.txt -P text_manual.cmake
execute_process(
  COMMAND groff -t -man -Tascii -P-c -P-b -P-u ${SOURCE}
  OUTPUT_VARIABLE text
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff failed on ${SOURCE}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
