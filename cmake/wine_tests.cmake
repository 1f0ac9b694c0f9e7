# Unit tests of the Windows build, run under Wine (CMAKE_CROSSCOMPILING_EMULATOR)
# in one private prefix of the build tree, made once by a set-up test and its
# wineserver ended by a clean-up test.
set(BPM_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run ${BPM_WINE_PREFIX})

find_program(BPM_WINESERVER NAMES wineserver PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_test(NAME wine.prefix
         COMMAND ${CMAKE_COMMAND} -DPREFIX=${BPM_WINE_PREFIX}
                 -DRUN=${CMAKE_CURRENT_LIST_DIR}/wine-run
                 -P ${CMAKE_CURRENT_LIST_DIR}/make_wine_prefix.cmake)
set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 180)
# Ends the prefix's wineserver, if it has not ended by itself already.
add_test(NAME wine.end_server
         COMMAND sh -c "WINEPREFIX='${BPM_WINE_PREFIX}' '${BPM_WINESERVER}' -k 2>/dev/null; exit 0")
set_tests_properties(wine.end_server PROPERTIES FIXTURES_CLEANUP wine)

# The GoogleTest sources that Debian's libgtest-dev ships, built for Windows.
if(NOT TARGET GTest::gtest)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
endif()

# bpm_wine_test(<target>): the whole test program as one test (each start
# under Wine costs a few hundred milliseconds, so no test is started alone).
function(bpm_wine_test target)
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120 LABELS wine)
endfunction()
