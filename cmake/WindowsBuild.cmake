# What a Windows cross build needs beyond the Linux one: the header-only
# libraries offered to find_package without the host's include folder,
# GoogleTest built for the target from Debian's sources, and Wine to run the
# test programs.

# nlohmann/json and CLI11 are header-only, but their Debian packages point at
# /usr/include, which also holds the host's C library. A staged folder offers
# only their own headers, through find_package's redirect folder.
set(_korvex_header_only "nlohmann_json|nlohmann_json::nlohmann_json|nlohmann" "CLI11|CLI11::CLI11|CLI")
foreach(entry ${_korvex_header_only})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 package)
  list(GET parts 1 target)
  list(GET parts 2 folder)
  set(root ${CMAKE_BINARY_DIR}/staged/${package})
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "${package} is missing: /usr/include/${folder} (scripts/test-windows.sh installs it)")
  endif()
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK /usr/include/${folder} ${root}/${folder} SYMBOLIC)
  string(TOLOWER ${package} lower)
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${lower}-config.cmake
    "if(NOT TARGET ${target})\n"
    "  add_library(${target} INTERFACE IMPORTED)\n"
    "  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${root})\n"
    "endif()\n")
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${lower}-config-version.cmake
    "set(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
endforeach()

if(KORVEX_BUILD_TESTS)
  set(KORVEX_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian package googletest)")
  if(NOT EXISTS ${KORVEX_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources are missing: ${KORVEX_GOOGLETEST_SOURCE} (scripts/test-windows.sh installs them)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # SYSTEM: its headers are compiled under our warnings as the host's are.
  add_subdirectory(${KORVEX_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake "")
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config-version.cmake "set(PACKAGE_VERSION_COMPATIBLE TRUE)\n")

  # The test programs run under Wine, in a prefix of this build folder that
  # the first test makes; mono and gecko are never offered for install, and
  # the menu builder, which would write the prefix's shortcuts and file
  # associations into the user's own menus, never runs.
  if(KORVEX_WINE_LOADER AND EXISTS ${KORVEX_WINE_LOADER})
    get_filename_component(_korvex_wine_dir ${KORVEX_WINE_LOADER} DIRECTORY)
    set(KORVEX_WINE_SERVER ${_korvex_wine_dir}/wineserver)
    set(KORVEX_WINE_ENV env WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${KORVEX_WINE_ENV} ${KORVEX_WINE_LOADER})
    set(KORVEX_WINE_READY ON)
  else()
    message(STATUS "No Wine loader at '${KORVEX_WINE_LOADER}': the Windows tests are built but not run")
    set(KORVEX_WINE_READY OFF)
  endif()
endif()
