#!/usr/bin/env bash
# The Windows programs: installs what is missing, cross-builds the 32-bit
# (PE32) and 64-bit (PE32+) Windows builds, runs their tests under Wine (the
# windows' tests on a virtual display), checks that korvex-report.exe writes
# the same JSON as the Linux build, for this machine and for every recorded
# dump, packs both widths' zip and installer, drives korvex.exe's whole road
# with xdotool, and installs, starts and uninstalls the x86-64 installer.
#   scripts/test-windows.sh
# Needs the Linux build's korvex-report (build/test, as scripts/test.sh makes
# it); builds it there when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/install-deps.sh --windows

jobs=$(nproc)
wine_env=(env WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)

build_windows() {  # folder, toolchain
  echo "== build/$1 =="
  cmake -S . -B "build/$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$2.cmake" > /dev/null
  cmake --build "build/$1" -j "$jobs"
}

# Whether this kernel runs 32-bit programs (and so 32-bit Wine).
runs_32_bit() {
  [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version > /dev/null 2>&1
}

build_windows win64 mingw-w64-x86_64
build_windows win32 mingw-w64-i686

# The windows' tests show windows: a virtual display, and a prefix with
# Wine's Tahoma in which Wine draws the frames itself.
on_display() { xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$@"; }
WINEPREFIX="$PWD/build/win64/wine-prefix" scripts/wine-prefix.sh /usr/lib/wine/wine64

echo "== Windows tests under Wine =="
(cd build/win64 && on_display ctest --output-on-failure -j "$jobs" --timeout 300)
if runs_32_bit; then
  WINEPREFIX="$PWD/build/win32/wine-prefix" scripts/wine-prefix.sh /usr/lib/wine/wine
  (cd build/win32 && on_display ctest --output-on-failure -j "$jobs" --timeout 300)
else
  echo "32-bit Wine cannot run on this machine (its kernel refuses 32-bit programs): the PE32 build is compiled and linked only."
fi

echo "== korvex-report.exe JSON against the Linux build =="
linux_report=build/test/tools/korvex-report
if [ ! -x "$linux_report" ]; then
  cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug > /dev/null
  cmake --build build/test -j "$jobs" --target korvex-report
fi
windows_report() {
  WINEPREFIX="$PWD/build/win64/wine-prefix" "${wine_env[@]}" /usr/lib/wine/wine64 build/win64/tools/korvex-report.exe "$@" | tr -d '\r'
}
compare() {  # what, arguments...
  local what=$1
  shift
  if ! diff -u <("$linux_report" "$@") <(windows_report "$@") > build/win64/json.diff; then
    echo "korvex-report.exe differs from the Linux build on $what:"
    head -40 build/win64/json.diff
    exit 1
  fi
}
compare "this machine" --json --no-speed
dumps=../shared/cpuid-dumps
if [ -d "$dumps" ]; then
  count=0
  while IFS= read -r -d '' dump; do
    compare "$dump" --json --no-speed --cpuid-dump "$dump"
    count=$((count + 1))
  done < <(find "$dumps" -name '*.txt' -print0 | sort -z)
  echo "JSON equal on this machine and on $count recorded dumps"
else
  echo "JSON equal on this machine; no recorded dumps at $dumps to replay"
fi

echo "== korvex.exe: packages, the whole road and the installer under Wine =="
cmake --build build/win32 --target korvex_packages
cmake --build build/win64 --target korvex_packages
export WINEPREFIX="$PWD/build/win64/wine-prefix"
scripts/wine-road.sh build/win64/app/win32/korvex.exe build/win64/tools/korvex-report.exe
scripts/wine-install.sh build/win64/dist/korvex-2.7-win64-setup.exe
