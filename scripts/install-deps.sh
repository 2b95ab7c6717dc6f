#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Korvex needs.
# Safe to run again: packages already present are skipped.
#   scripts/install-deps.sh             the Linux build
#   scripts/install-deps.sh --windows   the Windows cross builds and Wine
#   scripts/install-deps.sh --packages  building, checking and installing the
#                                       Debian packages, with debian/control's
#                                       build dependencies
set -euo pipefail

linux_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  uuid-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth x11-apps imagemagick fonts-dejavu-core xdotool time
  fonts-noto-core fonts-liberation2 fonts-cantarell  # the windows' layout tests in each common desktop font
  libboost1.81-dev libcpp-httplib-dev libsqlite3-dev libpq-dev libpqxx-dev libssl-dev postgresql chromium curl
  nginx openssl  # the site behind a real proxy (scripts/test-proxy.sh)
  cpuid strace  # what docs/benchmarks.md compares with and counts system calls through
  locales  # localedef's sources: korvex-report is tested in a German locale
  libicu-dev  # the site compares names in their Unicode NFKC form
)
windows_packages=(
  cmake ninja-build
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  googletest nlohmann-json3-dev libcli11-dev
  wine64 fonts-wine
  imagemagick nsis xvfb xauth xdotool python3
)
packaging_packages=(
  build-essential dpkg-dev debhelper fakeroot lintian appstream help2man ccache
  systemd  # systemd-analyze, to check the site's unit
  git curl pkg-config cmake ninja-build
)
case "${1:-}" in
  --windows) packages=("${windows_packages[@]}") ;;
  --packages) packages=("${packaging_packages[@]}") ;;
  *) packages=("${linux_packages[@]}") ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The packages' build dependencies, as debian/control declares them.
if [ "${1:-}" = "--packages" ]; then
  root="$(cd "$(dirname "$0")/.." && pwd)"
  if ! (cd "$root" && dpkg-checkbuilddeps 2>/dev/null); then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo_cmd apt-get update -q
    $sudo_cmd apt-get build-dep -y -q --no-install-recommends "$root"
  fi
fi
