# Test set-up: compiles the locales that the separator tests read into
# LOCALE_DIR, with the system's localedef and locale sources; nothing is
# written outside the build tree.
# cmake -DLOCALEDEF=... -DSET_DECIMAL_POINT=... -DSOURCE_DIR=... -DLOCALE_DIR=... -P make_test_locales.cmake

function(compile_locale name source charmap)
  set(out ${LOCALE_DIR}/${name})
  file(REMOVE_RECURSE ${out})
  # localedef exits 1 for mere warnings in the system's sources; what counts
  # is whether it wrote the category the tests read.
  execute_process(COMMAND ${LOCALEDEF} --no-archive -c -i ${source} -f ${charmap} ${out}
                  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT EXISTS ${out}/LC_NUMERIC)
    message(FATAL_ERROR "localedef could not build the test locale ${name} from ${source} "
                        "(exit ${status}); the Debian package 'locales' provides the sources:\n${log}")
  endif()
endfunction()

file(MAKE_DIRECTORY ${LOCALE_DIR})
compile_locale(de_DE.UTF-8 de_DE UTF-8)
compile_locale(de_DE.ISO-8859-1 de_DE ISO-8859-1)
compile_locale(ar_XX.UTF-8 ${SOURCE_DIR}/locales/arabic_separator UTF-8)
compile_locale(xx_XX.UTF-8 ${SOURCE_DIR}/locales/two_char_separator UTF-8)
execute_process(COMMAND ${SET_DECIMAL_POINT} ${LOCALE_DIR}/xx_XX.UTF-8/LC_NUMERIC ",'"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "could not give the test locale xx_XX.UTF-8 its two-character separator")
endif()
