# KORVEX_SANITIZE applies to everything built in this tree, libraries and tests alike.
if(KORVEX_SANITIZE)
  set(_korvex_sanitize_flags -fsanitize=${KORVEX_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_compile_options(${_korvex_sanitize_flags})
  add_link_options(${_korvex_sanitize_flags})
endif()
