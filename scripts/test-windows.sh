#!/usr/bin/env bash
# The Windows programs: installs what is missing, cross-builds the 32-bit
# (PE32) and 64-bit (PE32+) Windows builds, runs their tests under Wine (the
# windows' tests on a virtual display), checks that korvex-report.exe writes
# the same JSON as the Linux build, for this machine and for every recorded
# dump, and reads a dump named in Cyrillic and answers /? as Windows users
# write them, packs both widths' zip and installer and checks what they hold,
# drives korvex.exe's whole road with xdotool, measures its windows against
# the screen at 100, 150 and 200 %, checks korvex-report.exe on a console of
# its own, and tries the x86-64 installer with the programs running and not,
# here and elsewhere, cancelled and not (the PE32 ones too where 32-bit Wine
# runs).
# Wine writes nothing into this user's menus meanwhile, which the end checks.
# Each part says how long it took.
#   scripts/test-windows.sh
# Needs the Linux build's korvex-report (build/plain, as scripts/test.sh makes
# it); builds it there when missing. The windows show on virtual displays of
# their own, or on the 1280 x 1024 X display KORVEX_DISPLAY names.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/install-deps.sh --windows

jobs=$(nproc)
# shellcheck source=scripts/wine-env.sh
. scripts/wine-env.sh
started=$(mktemp)
trap 'rm -f "$started"' EXIT

# Each part's heading, and how long the one before it took.
part_name="" part_start=$SECONDS
part() {
  [ -z "$part_name" ] || echo "-- $part_name: $((SECONDS - part_start)) s"
  part_name=$1 part_start=$SECONDS
  [ -z "$1" ] || echo "== $1 =="
}

build_windows() {  # folder, toolchain
  part "build/$1"
  # The toolchain is chosen once, when the folder is made.
  local toolchain=()
  [ -f "build/$1/CMakeCache.txt" ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$2.cmake")
  cmake -S . -B "build/$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVEX_WERROR=ON "${toolchain[@]}" > /dev/null
  cmake --build "build/$1" -j "$jobs"
}

# Whether this kernel runs 32-bit programs, tried with the smallest one: a
# 32-bit ELF that only exits.
kernel_runs_32_bit() {
  local probe status
  probe=$(mktemp -d)
  printf '.globl _start\n_start:\n movl $1, %%eax\n xorl %%ebx, %%ebx\n int $0x80\n' > "$probe/exit.s"
  status=1
  if as --32 -o "$probe/exit.o" "$probe/exit.s" && ld -m elf_i386 -o "$probe/exit" "$probe/exit.o"; then
    "$probe/exit" 2> /dev/null && status=0
  fi
  rm -rf "$probe"
  return $status
}

# 32-bit Wine where the kernel can run it; it must be there before the PE32
# build is configured, which then runs its tests.
run_32_bit=false
if kernel_runs_32_bit; then
  run_32_bit=true
  if [ ! -x /usr/lib/wine/wine ]; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd dpkg --add-architecture i386
    $sudo_cmd apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q --no-install-recommends wine32
  fi
fi

build_windows win64 mingw-w64-x86_64
build_windows win32 mingw-w64-i686

# The windows' tests show windows: a virtual display, and a prefix with
# Wine's Tahoma in which Wine draws the frames itself.
on_display() {
  if [ -n "${KORVEX_DISPLAY:-}" ]; then
    DISPLAY=$KORVEX_DISPLAY "$@"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$@"
  fi
}
WINEPREFIX="$PWD/build/win64/wine-prefix" scripts/wine-prefix.sh /usr/lib/wine/wine64

part "Windows tests under Wine"
(cd build/win64 && on_display ctest --output-on-failure -j "$jobs" --timeout 300)
if $run_32_bit; then
  WINEPREFIX="$PWD/build/win32/wine-prefix" scripts/wine-prefix.sh /usr/lib/wine/wine
  (cd build/win32 && on_display ctest --output-on-failure -j "$jobs" --timeout 300)
else
  echo "32-bit Wine cannot run here (this kernel refuses 32-bit programs): the PE32 build is compiled and linked, not tested."
fi

part "korvex-report.exe JSON against the Linux build"
linux_report=build/plain/tools/korvex-report
if [ ! -x "$linux_report" ]; then
  cmake --preset plain > /dev/null
  cmake --build --preset plain -j "$jobs" --target korvex-report
fi
export WINEPREFIX="$PWD/build/win64/wine-prefix"
# One Wine server, kept alive for all the runs below; it and Wine's services
# get no streams of ours.
/usr/lib/wine/wineserver --persistent < /dev/null > /dev/null 2>&1 || true
trap '/usr/lib/wine/wineserver --kill 2> /dev/null || true; rm -f "$started"' EXIT
/usr/lib/wine/wine64 wineboot --init < /dev/null > /dev/null 2>&1
# The widths whose programs run here: a Wine loader and a build folder each.
widths=("/usr/lib/wine/wine64 build/win64")
if $run_32_bit; then widths+=("/usr/lib/wine/wine build/win32"); fi
windows_report() {  # loader, build folder, arguments...; its text lines end in CR LF, as Windows text does
  local loader=$1 build=$2
  shift 2
  "$loader" "$build/tools/korvex-report.exe" "$@" | tr -d '\r'
}
# The rate each operating system states for the counter is its own answer
# (Linux's calibration, the registry's ~MHz): it is left out of the comparison.
without_os_rate() { grep -v '"os_tsc_'; }
compare() {  # what, arguments...: every width against the Linux build
  local what=$1 width loader build
  shift
  for width in "${widths[@]}"; do
    read -r loader build <<< "$width"
    if ! diff -u <("$linux_report" "$@" | without_os_rate) <(windows_report "$loader" "$build" "$@" | without_os_rate) \
      > "$build/json.diff"; then
      echo "$build/tools/korvex-report.exe differs from the Linux build on $what:"
      head -40 "$build/json.diff"
      exit 1
    fi
  done
}
compare "this machine" --json --no-speed
# The documents compared carry today's facts as well as the classic ones.
linux_json=$("$linux_report" --json --no-speed)
for key in machine topology cache_levels flags feature_level microarchitecture; do
  if ! grep -q "\"$key\": " <<< "$linux_json"; then
    echo "the Linux build's JSON has no \"$key\": the comparison would not cover it"
    exit 1
  fi
done
dumps=../shared/cpuid-dumps
if [ -d "$dumps" ]; then
  count=0
  while IFS= read -r -d '' dump; do
    compare "$dump" --json --no-speed --cpuid-dump "$dump"
    count=$((count + 1))
  done < <(find "$dumps" -name '*.txt' -print0 | sort -z)
  echo "JSON equal on this machine and on $count recorded dumps (${#widths[@]} Windows widths)"
else
  echo "JSON equal on this machine (${#widths[@]} Windows widths); no recorded dumps at $dumps to replay"
fi

part "korvex-report.exe: a file name in another script, and /?"
# A name the ANSI code page cannot hold: replayed as the Linux build replays
# it, and, missing, named in the message as the Linux build names it.
named=$(mktemp -d)
trap '/usr/lib/wine/wineserver --kill 2> /dev/null || true; rm -rf "$started" "$named"' EXIT
"$linux_report" --record > "$named/процессор.txt"
compare "a dump named in Cyrillic" --json --no-speed --cpuid-dump "$named/процессор.txt"
for width in "${widths[@]}"; do
  read -r loader build <<< "$width"
  missing='C:\dumps\процессор.txt'
  said=$("$loader" "$build/tools/korvex-report.exe" --cpuid-dump "$missing" 2>&1 | tr -d '\r' || true)
  [ "$said" = "$("$linux_report" --cpuid-dump "$missing" 2>&1 || true)" ] \
    || { echo "$build/tools/korvex-report.exe on a missing $missing said: $said"; exit 1; }
  help=$(windows_report "$loader" "$build" --help)
  [ "$(windows_report "$loader" "$build" '/?')" = "$help" ] || { echo "$build/tools/korvex-report.exe /? is not its help"; exit 1; }
done
echo "a dump named процессор.txt replayed as on Linux, its missing name written whole; /? is the help"

part "packages: the zip and the installer of each width"
for width in win32 win64; do
  cmake --build "build/$width" --target korvex_packages
  zip="build/$width/dist/korvex-2.7-$width.zip"
  [ -f "build/$width/dist/korvex-2.7-$width-setup.exe" ] || { echo "no installer beside $zip"; exit 1; }
  held=$(cmake -E tar tf "$zip" | LC_ALL=C sort | tr '\n' ' ')
  [ "$held" = "README.txt korvex-report.exe korvex.exe " ] || { echo "$zip holds $held"; exit 1; }
  unpacked=$(mktemp -d)
  (cd "$unpacked" && cmake -E tar xf "$OLDPWD/$zip")
  scripts/check-windows-files.sh "$unpacked"
  rm -rf "$unpacked"
done

part "korvex.exe: the whole road and the installer under Wine"
# The windows need Wine started on the virtual display, not the server above.
/usr/lib/wine/wineserver --kill 2> /dev/null || true
/usr/lib/wine/wineserver --wait 2> /dev/null || true
scripts/wine-road.sh build/win64/app/win32/korvex.exe build/win64/tools/korvex-report.exe
scripts/wine-screen-fit.sh build/win64/app/win32/korvex.exe
scripts/wine-report-console.sh build/win64/tools/korvex-report.exe build/win64/tests/console-text.exe
scripts/wine-install.sh build/win64/dist/korvex-2.7-win64-setup.exe build/win64/tests/window-texts.exe
if $run_32_bit; then
  # The product itself: the PE32 program and its installer, as on 64-bit Windows.
  /usr/lib/wine/wineserver --kill 2> /dev/null || true
  /usr/lib/wine/wineserver --wait 2> /dev/null || true
  export WINEPREFIX="$PWD/build/win32/wine-prefix" KORVEX_WINE=/usr/lib/wine/wine
  scripts/wine-road.sh build/win32/app/win32/korvex.exe build/win32/tools/korvex-report.exe
  scripts/wine-install.sh build/win32/dist/korvex-2.7-win32-setup.exe build/win32/tests/window-texts.exe
fi
part ""

written=$(host_menu_files_since "$started")
[ -z "$written" ] || { echo "Wine wrote into this user's menus: $written"; exit 1; }
echo "Wine wrote nothing into this user's menus"
