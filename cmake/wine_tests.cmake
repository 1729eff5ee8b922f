# Under Wine every test of the suite runs in one prefix of its own, made and started once before the
# first test and ended after the last: no test pays for making it, and no other run shares its server.
set(WINE_TEST_PREFIX ${CMAKE_BINARY_DIR}/wine/tests)
add_test(NAME wine_prefix_start COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-prefix start ${WINE_TEST_PREFIX})
add_test(NAME wine_prefix_end COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-prefix end ${WINE_TEST_PREFIX})
set_tests_properties(wine_prefix_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 600)
set_tests_properties(wine_prefix_end PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)

# Marks tests that run under Wine.
function(tcpterm_wine_tests)
  set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED wine)
  foreach(test ${ARGN})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT WINE_RUN_PREFIX=${WINE_TEST_PREFIX})
  endforeach()
endfunction()
