#!/usr/bin/env bash
# Builds the Debian packages from a clean copy of the committed tree with
# README.md's commands (their build runs the tests in release mode; as root
# without sudo), checks them with lintian, installs them with README.md's
# command, uses every installed part, then purges them and shows that nothing
# they installed is left. Run as root (or with sudo) on Debian 12; needs no
# running systemd.
#   scripts/test-packages.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
started=$SECONDS
step() { echo "== $1 ($(( (SECONDS - started) / 60 )) min $(( (SECONDS - started) % 60 )) s in) =="; }
fail() { echo "test-packages: $1" >&2; exit 1; }

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
export DEBIAN_FRONTEND=noninteractive

step "installing the packaging tools and the build dependencies"
bash scripts/install-deps.sh --packages

packages=(korvex korvex-report libdivir40-dev korvex-site)
installed_before=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' && installed_before+=("$p")
done
if [ ${#installed_before[@]} -gt 0 ]; then
  echo "purging packages left by an earlier run: ${installed_before[*]}"
  $sudo_cmd apt-get purge -y -q "${installed_before[@]}" > /dev/null
fi

# Always the same folder, so that the compiler cache knows the next run's
# compilations (the build's flags name the source folder).
work="$root/build/packages"
rm -rf "$work"
mkdir -p "$work/korvex"
git archive HEAD | tar -x -C "$work/korvex"

step "building the packages (release build and its tests)"
# debhelper gives its steps a HOME of their own, so the cache is named here.
if command -v ccache > /dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
fi
# The build's tests replay the recorded processors too, where they are.
dumps="$(cd "$root/.." && pwd)/shared/cpuid-dumps"
[ -d "$dumps" ] && export KORVEX_CPUID_DUMPS="$dumps"
# The packages are built and installed by README.md's own commands, run as
# written. As root they must need no sudo: a sudo that does not exist stands
# first on their PATH.
readme_commands=$(sed -n '/^## Debian packages/,/^## [^D]/p' README.md | sed -n 's/^    //p')
build_command=$(grep 'dpkg-buildpackage' <<< "$readme_commands" | head -n 1)
install_command=$(grep '^apt-get install' <<< "$readme_commands" | head -n 1)
[ -n "$build_command" ] && [ -n "$install_command" ] || fail "README.md's Debian packages section has no build or install command"
no_sudo="$work/no-sudo"
mkdir -p "$no_sudo"
printf '#!/bin/sh\necho "sudo: command not found" >&2\nexit 127\n' > "$no_sudo/sudo"
chmod +x "$no_sudo/sudo"
as_readme() {
  if [ "$(id -u)" -eq 0 ]; then
    (cd "$work/korvex" && PATH="$no_sudo:$PATH" bash -c "$1")
  else
    (cd "$work/korvex" && bash -c "${1/#apt-get/sudo apt-get}")
  fi
}
echo "README.md: $build_command"
DEB_BUILD_OPTIONS="parallel=$(nproc)" as_readme "$build_command" > "$work/build.log" 2>&1 ||
  { tail -n 80 "$work/build.log"; fail "the package build failed (whole log: $work/build.log)"; }
grep -E '^[0-9]+% tests passed|tests failed out of' "$work/build.log" || true
echo "compiler warnings in the release build: $(grep -c 'warning:' "$work/build.log" || true)"
version=$(cd "$work/korvex" && dpkg-parsechangelog -S Version)
debs=()
for p in "${packages[@]}"; do debs+=("$work/${p}_${version}_$(dpkg --print-architecture).deb"); done
ls -l "${debs[@]}"

step "lintian"
lintian --fail-on error,warning "$work"/korvex_"$version"_*.changes ||
  fail "lintian found errors or warnings"
echo "lintian: no error, no warning"

step "installing them"
# Everything outside the package database before, to find leftovers after.
snapshot() {
  find /etc /usr /opt /srv /var/lib -xdev \
    \( -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/lib/ucf \) -prune -o \
    \( -type f -o -type l \) -print 2>/dev/null | sort
}
snapshot > "$work/files-before"
echo "README.md: $install_command"
as_readme "${install_command/#apt-get install/apt-get install -y -q --no-install-recommends}" > "$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "README.md's install command failed"; }
for deb in "${debs[@]}"; do
  dpkg-query -W -f='${Status}' "$(basename "${deb%%_*}")" | grep -q 'install ok installed' || fail "$deb is not installed"
done
for p in "${packages[@]}"; do
  dpkg -L "$p" >> "$work/installed-paths"
done

step "korvex and korvex-report"
/usr/bin/korvex --version
/usr/bin/korvex-report --version
/usr/bin/korvex-report --json --no-speed > "$work/report.json"
grep -q '"processors"' "$work/report.json" || fail "korvex-report --json wrote no processors"
echo "korvex-report --json --no-speed: $(wc -c < "$work/report.json") bytes"
appstreamcli validate --no-net /usr/share/metainfo/example.korvex.korvex.metainfo.xml
for page in korvex korvex-report korvex-site; do
  man -w "$page" > /dev/null || fail "no manual page for $page"
done

step "a program against the installed libdivir40-dev"
consumer="$work/consumer"
cmake -S tests/package -B "$consumer/cmake" -G Ninja > /dev/null
cmake --build "$consumer/cmake" > /dev/null
"$consumer/cmake/divir40_consumer"
# The same program through pkg-config, as a Makefile would build it.
# shellcheck disable=SC2046
g++ -std=c++20 -o "$consumer/with-pkg-config" tests/package/main.cpp $(pkg-config --cflags --libs divir40)
"$consumer/with-pkg-config" > /dev/null

step "the site's unit and the site started as it starts it"
unit=/lib/systemd/system/korvex-site.service
systemd-analyze verify "$unit"
systemd-analyze security --offline=true "$unit" 2>/dev/null | tail -n 1 || true
exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
[ -n "$exec_start" ] || fail "the unit has no ExecStart"
# The unit's working folder is its state folder; here a temporary one, owned
# by an unprivileged user as the dynamic user owns the real one. The settings
# come from the installed file, as the unit's EnvironmentFile reads them, but
# on a free port.
state=$(mktemp -d)
chown nobody:nogroup "$state"
(
  cd "$state"
  set -a
  # shellcheck disable=SC1091
  . /etc/default/korvex-site
  set +a
  export KORVEX_SITE_LISTEN=127.0.0.1:0
  # shellcheck disable=SC2086
  exec setpriv --reuid=nobody --regid=nogroup --clear-groups --no-new-privs $exec_start
) > "$state/out" 2> "$state/err" &
site_pid=$!
stop_site() { kill "$site_pid" 2> /dev/null || true; }
trap stop_site EXIT
address=""
for _ in $(seq 1 100); do
  address=$(sed -n 's|^korvex-site: serving \(http://[^ ]*\)$|\1|p' "$state/out")
  [ -n "$address" ] && break
  kill -0 "$site_pid" 2> /dev/null || { cat "$state/err"; fail "the site did not start"; }
  sleep 0.1
done
[ -n "$address" ] || fail "the site did not say where it serves"
echo "serving $address from $state"
query="macaddress=001B213C4D5E&speed=2400&cpudesc=Packaged%20Test%20CPU&vendor=GenuineIntel&speedpub=2.4%20Ghz"
query+="&family=x86%20Family%206%20Model%207%20Stepping%203&ver=2.7"
curl -fsS -o /dev/null "${address}korvex/addscore.php?$query"
curl -fsS "${address}korvex/cpulist.php" > "$state/table.html"
grep -q "Packaged Test CPU" "$state/table.html" || fail "the table does not list the submitted score"
echo "the table lists the submitted score"
kill -TERM "$site_pid"
wait "$site_pid" || fail "the site did not stop cleanly on SIGTERM"
trap - EXIT
[ -s "$state/scores.db" ] || fail "the site kept no scores in its state folder"
rm -rf "$state"

step "purging them"
$sudo_cmd apt-get purge -y -q "${packages[@]}" > "$work/purge.log" 2>&1 ||
  { cat "$work/purge.log"; fail "apt-get purge failed"; }
left=()
while read -r path; do
  [ "$path" = "/." ] && continue
  if [ -d "$path" ]; then
    # A folder (or a link to one, as /lib is) stays while another package holds it.
    dpkg-query -S "$path" > /dev/null 2>&1 || left+=("$path/")
  elif [ -e "$path" ] || [ -L "$path" ]; then
    left+=("$path")
  fi
done < <(sort -u "$work/installed-paths")
# Files their maintainer scripts made (links enabling the service, ...), less
# those of packages their dependencies brought and the caches the desktop's
# triggers rebuild.
while read -r path; do
  case "$path" in */mimeinfo.cache | */icon-theme.cache) continue ;; esac
  dpkg-query -S "$path" > /dev/null 2>&1 || left+=("$path")
done < <(comm -13 "$work/files-before" <(snapshot))
if [ ${#left[@]} -gt 0 ]; then
  printf '  %s\n' "${left[@]}"
  fail "${#left[@]} paths are left after the purge"
fi
echo "nothing they installed is left ($(sort -u "$work/installed-paths" | wc -l) paths checked)"
step "done"
