# Writes both languages of tests/man/sample.txt with the manual page generator and
# compares each with the roff expected of it, byte for byte.
#   cmake -DGENERATOR=cmake/man_page.cmake -DWORK=<folder> -P check_man_page.cmake
cmake_minimum_required(VERSION 3.25)
foreach(language en ru)
  set(expected ${CMAKE_CURRENT_LIST_DIR}/sample.${language}.1)
  set(written ${WORK}/sample.${language}.1)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_CURRENT_LIST_DIR}/sample.txt
                          -DLANGUAGE=${language} -DOUTPUT=${written} -DVERSION=9.8 -DDATE=2000-01-02
                          -P ${GENERATOR}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the generator failed for ${language}")
  endif()
  execute_process(COMMAND diff -u ${expected} ${written} RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${language}: the page differs from ${expected}")
  endif()
endforeach()
