# Makes the private Wine prefix for the unit tests, once per build tree:
#   cmake -DPREFIX=<dir> -DRUN=<wine-run> -P make_wine_prefix.cmake
# A crash must end the test, not wait in Wine's crash dialog.
if(EXISTS ${PREFIX}/.bpm-ready)
  return()
endif()
file(MAKE_DIRECTORY ${PREFIX}/home)
execute_process(COMMAND ${RUN} ${PREFIX} wineboot -i RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "wineboot -i in ${PREFIX} failed: ${result}")
endif()
execute_process(COMMAND ${RUN} ${PREFIX} reg add "HKCU\\Software\\Wine\\WineDbg"
                        /v ShowCrashDialog /t REG_DWORD /d 0 /f
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "could not switch off Wine's crash dialog in ${PREFIX}: ${result}")
endif()
file(TOUCH ${PREFIX}/.bpm-ready)
