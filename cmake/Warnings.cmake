# The warnings every target of ours compiles with. They become errors with
# KORVEX_WERROR, which the presets and CI turn on; a build with another
# compiler or other flags (a distribution's) is not stopped by a warning that
# compiler adds.
option(KORVEX_WERROR "Treat compiler warnings as errors" OFF)

function(korvex_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wconversion
    -Wsign-conversion -Wnull-dereference -Wformat=2)
  if(KORVEX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # g++ 12 reports std::string appends as overlapping copies at -O2 and above
  # (GCC bug 105651), a false alarm that would fail every optimised build.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()
