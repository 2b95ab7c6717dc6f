# Installs diVir40 for other programs: cpu/diVir40.h and every header it
# reaches (nothing else of the tree), the library with the platform layer it
# needs as static archives, a CMake package (find_package(diVir40), target
# diVir40::diVir40) and a pkg-config file (divir40).
#
# Static archives only: the library's interface is C++ classes over standard
# library types and still changes between versions, so there is no binary
# interface to promise under a shared library's version number yet. A program
# keeps the library it was built with.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KORVEX_LIBRARY_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/diVir40)
set(KORVEX_LIBRARY_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/diVir40)

# korvex_header_closure(<var> <header>...): the headers named and every header
# they include with "...", transitively, as paths from the source root.
function(korvex_header_closure out)
  set(pending ${ARGN})
  set(found "")
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST found)
      continue()
    endif()
    list(APPEND found ${header})
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${header})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${header} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
      list(APPEND pending ${included})
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

korvex_header_closure(_korvex_public_headers cpu/diVir40.h)
foreach(header ${_korvex_public_headers})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${KORVEX_LIBRARY_INCLUDEDIR}/${folder})
endforeach()

# Installed as libdivir40.a and libdivir40-platform.a; a caller names only
# diVir40::diVir40, which brings the platform layer along.
set_target_properties(divir40 PROPERTIES EXPORT_NAME diVir40)
set_target_properties(korvex_platform PROPERTIES EXPORT_NAME platform OUTPUT_NAME divir40-platform)
target_include_directories(divir40 INTERFACE $<INSTALL_INTERFACE:${KORVEX_LIBRARY_INCLUDEDIR}>)
target_compile_features(divir40 INTERFACE cxx_std_20)
install(TARGETS divir40 korvex_platform EXPORT diVir40Targets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT diVir40Targets NAMESPACE diVir40:: DESTINATION ${KORVEX_LIBRARY_CMAKEDIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/package/diVir40Config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/package/diVir40Config.cmake INSTALL_DESTINATION ${KORVEX_LIBRARY_CMAKEDIR})
# Minor versions may still change the interface.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/package/diVir40ConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/package/diVir40Config.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/package/diVir40ConfigVersion.cmake DESTINATION ${KORVEX_LIBRARY_CMAKEDIR})

configure_file(${CMAKE_CURRENT_LIST_DIR}/package/divir40.pc.in ${CMAKE_CURRENT_BINARY_DIR}/package/divir40.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/package/divir40.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
