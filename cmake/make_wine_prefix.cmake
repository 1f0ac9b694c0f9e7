# Makes the private Wine prefix for the unit tests, once per build tree, and
# sets it up each time:
#   cmake -DPREFIX=<dir> -DRUN=<wine-run> -P make_wine_prefix.cmake
# A crash must end the test, not wait in Wine's crash dialog; windows made by
# the tests go to Wine's null display driver, never to a desktop.
if(NOT EXISTS ${PREFIX}/.bpm-ready)
  file(MAKE_DIRECTORY ${PREFIX}/home)
  execute_process(COMMAND ${RUN} ${PREFIX} wineboot -i RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "wineboot -i in ${PREFIX} failed: ${result}")
  endif()
  file(TOUCH ${PREFIX}/.bpm-ready)
endif()
foreach(setting
    "HKCU\\Software\\Wine\\WineDbg|ShowCrashDialog|REG_DWORD|0"
    "HKCU\\Software\\Wine\\Drivers|Graphics|REG_SZ|null")
  string(REPLACE "|" ";" fields "${setting}")
  list(GET fields 0 key)
  list(GET fields 1 name)
  list(GET fields 2 type)
  list(GET fields 3 value)
  execute_process(COMMAND ${RUN} ${PREFIX} reg add ${key} /v ${name} /t ${type} /d ${value} /f
                  RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not set ${key}\\${name} in ${PREFIX}: ${result}")
  endif()
endforeach()
