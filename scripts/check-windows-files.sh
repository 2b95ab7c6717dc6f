#!/usr/bin/env bash
# Checks the files Korvex ships for Windows, in an unpacked zip or an
# installation folder: korvex.exe, korvex-report.exe and README.txt are
# there; the read-me has Windows line ends (CR LF) throughout; and each
# program carries a version resource naming its own file and the read-me's
# version, and a manifest that asks for no elevation and for UTF-8 as the
# code page its arguments and file names arrive in.
#   scripts/check-windows-files.sh <folder>
set -euo pipefail
folder=$1
fail() { echo "check-windows-files: $folder: $*" >&2; exit 1; }

for file in korvex.exe korvex-report.exe README.txt; do
  [ -f "$folder/$file" ] || fail "$file is missing"
done
readme="$folder/README.txt"
[ -s "$readme" ] || fail "README.txt is empty"
if grep -q -v $'\r$' "$readme"; then fail "README.txt has lines without CR LF: $(grep -c -v $'\r$' "$readme")"; fi
[ "$(tail -c 2 "$readme" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "README.txt's last line has no CR LF"
version=$(head -n 1 "$readme" | sed -n 's/^Korvex \([0-9.]*\) for Windows.*/\1/p')
[ -n "$version" ] || fail "README.txt's title names no version: $(head -n 1 "$readme")"

# A program's resources as windres writes them back as a script; windres
# reads only its own width's programs.
resources() {
  local triple=x86_64-w64-mingw32
  x86_64-w64-mingw32-objdump -f "$1" | grep -q 'file format pei-i386' && triple=i686-w64-mingw32
  "$triple-windres" -J coff -O rc -i "$1"
}
for program in korvex.exe korvex-report.exe; do
  script=$(resources "$folder/$program") || fail "$program: its resources cannot be read"
  for line in "VALUE \"OriginalFilename\", \"$program\"" "VALUE \"FileVersion\", \"$version\"" \
               "VALUE \"ProductVersion\", \"$version\"" "/* RT_MANIFEST */" 'requestedExecutionLevel level=""asInvoker""' '>UTF-8</activeCodePage>'; do
    grep -q -F "$line" <<< "$script" || fail "$program: its resources lack $line"
  done
done
echo "check-windows-files: $folder: both programs with version $version and manifest (UTF-8), README.txt in CR LF"
