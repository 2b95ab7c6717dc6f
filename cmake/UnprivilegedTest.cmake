# korvex_unprivileged_test(PROGRAM FILTER): runs the cases of a test program
# that FILTER (a --gtest_filter pattern) names once more as an unprivileged
# user when ctest runs as root. Root may read and write any file, so cases
# about files it must not write skip themselves under root; CI runs as root.
include_guard(GLOBAL)

function(korvex_unprivileged_test program filter)
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  add_test(NAME ${program}_unprivileged
           COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/run-unprivileged.sh $<TARGET_FILE:${program}> ${filter})
  set_tests_properties(${program}_unprivileged PROPERTIES SKIP_RETURN_CODE 77)
endfunction()
