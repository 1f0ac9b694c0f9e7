# Runs PROGRAM and checks that it ends with status 1 and that its standard
# error is the one line EXPECTED.
# Qt complains on stderr when the session has no runtime directory.
set(runtime ${CMAKE_CURRENT_BINARY_DIR}/runtime)
file(MAKE_DIRECTORY ${runtime})
file(CHMOD ${runtime} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{XDG_RUNTIME_DIR} ${runtime})
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE status ERROR_VARIABLE stderr OUTPUT_QUIET
                TIMEOUT 30)
if(NOT status STREQUAL "1")
  message(FATAL_ERROR "exit status '${status}', not 1; stderr:\n${stderr}")
endif()
if(NOT stderr STREQUAL "${EXPECTED}\n")
  message(FATAL_ERROR "stderr is:\n${stderr}\nnot:\n${EXPECTED}\n")
endif()
