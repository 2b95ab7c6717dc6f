# The real machine on Windows, and the text table as a string-table resource
# compiled from the same texts.def as the Linux build's.
enable_language(RC)
target_sources(korvex_platform PRIVATE
  win32/win32_clock_readers.cpp
  win32/win32_machine.cpp
  win32/win32_texts.cpp
  win32/web_address.cpp
  win32/wide_text.cpp)
# windows.h without its rarely used parts, and without the min and max macros
# that would hide std::min and std::max.
target_compile_definitions(korvex_platform PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
korvex_stage_headers(korvex_platform INTERFACE platform/win32/web_address.h platform/win32/wide_text.h)
target_link_libraries(korvex_platform PRIVATE korvex_text)  # wide_text.cpp

# A resource in a static library is never pulled into a program, since no code
# refers to it: the compiled table goes into every program that links the
# platform instead.
add_library(korvex_texts_resource OBJECT win32/texts.rc)
target_include_directories(korvex_texts_resource PRIVATE ${PROJECT_SOURCE_DIR})
target_sources(korvex_platform INTERFACE $<TARGET_OBJECTS:korvex_texts_resource>)
