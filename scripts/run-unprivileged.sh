#!/usr/bin/env bash
# Runs the test cases that need an unprivileged user, as nobody, when started
# as root (ctest under CI): root may read and write any file, so those cases
# skip themselves under root. Exits 77 (ctest: skipped) when not root, since
# the cases ran as this user already, and when this system has no nobody.
# Fails unless every case named ran and passed.
#   scripts/run-unprivileged.sh TEST_PROGRAM GTEST_FILTER
set -euo pipefail
program=$1
filter=$2
user=nobody
if [ "$(id -u)" -ne 0 ]; then
  echo "run-unprivileged: not root, so $filter ran in $(basename "$program") as $(id -un) already"
  exit 77
fi
if ! id -u "$user" > /dev/null 2>&1; then
  echo "run-unprivileged: this system has no user $user to run $filter as; those cases stay skipped"
  exit 77
fi

# The program may lie where the user cannot reach it (under /root): it runs
# from a copy in a folder of its own, with a temporary folder the user owns.
dir=$(mktemp -d /tmp/korvex-unprivileged.XXXXXX)
trap 'rm -rf "$dir"' EXIT
chmod 755 "$dir"
cp "$program" "$dir/"
mkdir "$dir/tmp"
chown "$user" "$dir/tmp"
status=0
runuser -u "$user" -- env TMPDIR="$dir/tmp" "$dir/$(basename "$program")" --gtest_filter="$filter" \
  > "$dir/out" 2>&1 || status=$?
cat "$dir/out"
if [ "$status" -ne 0 ]; then
  echo "run-unprivileged: $filter failed as $user"
  exit 1
fi
if grep -q '^\[  SKIPPED \]' "$dir/out" || ! grep -q '^\[       OK \]' "$dir/out"; then
  echo "run-unprivileged: $filter did not run as $user (skipped, or no such case)"
  exit 1
fi
echo "run-unprivileged: $filter passed as $user"
