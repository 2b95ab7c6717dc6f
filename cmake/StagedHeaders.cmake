# Include roots that hold only chosen headers. Every header is included by its
# path from the source root ("cpu/core/cpuid.h"); a staged root under the build
# folder links exactly the headers a target offers, at those same paths, so
# whatever compiles against it cannot reach the rest of the tree by accident.
#
# korvex_stage_headers(<target> <PUBLIC|PRIVATE|INTERFACE> <path>...)
#   <path> is a header or a folder, relative to the source root.
function(korvex_stage_headers target scope)
  set(root ${CMAKE_BINARY_DIR}/staged/${target}-${scope})
  foreach(path ${ARGN})
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${path})
      message(FATAL_ERROR "korvex_stage_headers(${target}): ${path} does not exist")
    endif()
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  # Only this build tree compiles against it; installed headers have their own root.
  target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${root}>)
endfunction()
