#!/usr/bin/env bash
# A full disk under the console: mounts a small filesystem of 1 KB blocks (a loop-mounted image,
# else a tmpfs of 4 KB pages; 32 MB, room for a large view twice), links the console's programs
# into it and runs the FullDisk tests of test_e2e there (they fill it).   fulldisk_test.sh WINDOWS-BUILD-DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
mnt=$(mktemp -d "$build/fulldisk.XXXXXX")
image="$mnt.img"
cleanup() { umount "$mnt" 2>/dev/null || true; rmdir "$mnt"; rm -f "$image"; }
trap cleanup EXIT
if ! { truncate -s 32M "$image" && mke2fs -q -F -b 1024 -m 0 "$image" >/dev/null 2>&1 &&
       mount -o loop "$image" "$mnt" 2>/dev/null; } &&
   ! mount -t tmpfs -o size=32m tmpfs "$mnt" 2>/dev/null; then
  echo "skipped: cannot mount a small filesystem here (mounting needs root and a loop device or tmpfs)"
  exit 0
fi
ln -s "$build/bin/orvel.exe" "$mnt/orvel.exe"
ln -s "$build/bin/orvel.exe" "$mnt/rt450.exe"
export WINEPREFIX="${WINEPREFIX:-${QV_WINEPREFIX:-$build/wineprefix}}"
QV_FULL_DISK="$(winepath -w "$mnt" 2>/dev/null)" bash "$root/scripts/wine-run" "$build/bin/test_e2e.exe" \
  --gtest_filter='FullDisk.*' --gtest_color=no
