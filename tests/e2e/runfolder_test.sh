#!/usr/bin/env bash
# The run command's cinema installation from a clean run folder: scripts/run.sh makes the
# folder (without building or starting anything), then the RunFolder tests of test_e2e start
# the cinema edition from it.   runfolder_test.sh WINDOWS-BUILD-DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
run=$(mktemp -d "$build/runfolder.XXXXXX")
trap 'rm -rf "$run"' EXIT
export WINEPREFIX="${WINEPREFIX:-${QV_WINEPREFIX:-$build/wineprefix}}"
QV_RUN_FOLDER_ONLY=1 QV_RUN_DIR="$run" QV_RUN_BIN="$build/bin" bash "$root/scripts/run.sh"
# Nothing but what the script made: the programs, settings, sample views and system files.
for f in rt450.exe rt450.ini tessel.fon System/RT450.cfg System/RT450.def; do
  [ -f "$run/$f" ] || { echo "the run folder lacks $f" >&2; exit 1; }
done
# Made again, the folder keeps what the user saved over a sample and brings back one that went.
keep=$(mktemp -d "$build/runfolder-keep.XXXXXX")
trap 'rm -rf "$run" "$keep"' EXIT
cp "$run/Views/mixer.qvw" "$run/Views/channels.qvw" "$run/System/RT450.cfg" "$keep/"
cp "$run/Views/nested.qvw" "$run/Views/mixer.qvw"
printf '[the user]\r\n' >"$run/System/RT450.cfg"
rm "$run/Views/channels.qvw"
again() { QV_RUN_FOLDER_ONLY=1 QV_RUN_DIR="$run" QV_RUN_BIN="$build/bin" bash "$root/scripts/run.sh"; }
again
cmp -s "$run/Views/mixer.qvw" "$run/Views/nested.qvw" || { echo "the user's mixer.qvw was replaced" >&2; exit 1; }
[ "$(cat "$run/System/RT450.cfg")" = $'[the user]\r' ] || { echo "the user's RT450.cfg was replaced" >&2; exit 1; }
cmp -s "$run/Views/channels.qvw" "$keep/channels.qvw" || { echo "a missing sample was not made again" >&2; exit 1; }
# Back to the samples for the cinema edition's tests below.
rm "$run/Views/mixer.qvw" "$run/System/RT450.cfg"
again
for f in Views/mixer.qvw System/RT450.cfg; do
  cmp -s "$run/$f" "$keep/${f#*/}" || { echo "$f was not made again" >&2; exit 1; }
done
# The programs carry no debug information; each links to the file beside it that holds it. The
# tests run the same programs from the build's bin folder.
objdump=x86_64-w64-mingw32-objdump
sections() { "$objdump" -h "$1" | awk '$2 ~ /^\./ {print $2}'; }
for exe in "$run/orvel.exe" "$run/rt450.exe" "$build/bin/orvel.exe" "$build/bin/qvdpu.exe"; do
  s=$(sections "$exe")
  if grep -q '^\.debug_' <<<"$s"; then echo "$exe carries debug information" >&2; exit 1; fi
  grep -qx '\.gnu_debuglink' <<<"$s" || { echo "$exe has no debug link" >&2; exit 1; }
  link=$(strings -a "$exe" | grep -m 1 -x '[A-Za-z0-9_]*\.exe\.debug' || true)
  debug="$(dirname "$exe")/$link"
  [ -f "$debug" ] || { echo "$exe links to $link, which is not beside it" >&2; exit 1; }
  sections "$debug" | grep -qx '\.debug_info' || { echo "$debug holds no debug information" >&2; exit 1; }
done
QV_RUN_FOLDER="$(winepath -w "$run" 2>/dev/null)" bash "$root/scripts/wine-run" "$build/bin/test_e2e.exe" \
  --gtest_filter='RunFolder.*' --gtest_color=no
