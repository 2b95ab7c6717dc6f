# 32-bit Windows (PE32, Intel 80386), the program's own target.
#   cmake -S . -B build/win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KORVEX_MINGW_TRIPLE i686-w64-mingw32)
# Wine's 32-bit loader; it runs only where the kernel runs 32-bit programs.
set(KORVEX_WINE_LOADER /usr/lib/wine/wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
