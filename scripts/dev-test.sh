#!/usr/bin/env bash
# Builds both builds into build/TAG-native and build/TAG-windows and runs the tests whose
# names match REGEX (all when omitted). For parallel work in one tree: each TAG its own builds,
# its own Wine prefix and its own display.
#   scripts/dev-test.sh TAG [REGEX] [native|windows]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
tag=${1:?tag}
regex=${2:-.}
only=${3:-both}
jobs=${QV_JOBS:-6}
if [ "$only" != windows ]; then
  cmake --preset native -B "build/$tag-native" >/dev/null
  cmake --build "build/$tag-native" -j "$jobs"
  (cd "build/$tag-native" && ctest -R "$regex" --output-on-failure -j "$jobs")
fi
if [ "$only" != native ]; then
  cmake --preset windows -B "build/$tag-windows" >/dev/null
  cmake --build "build/$tag-windows" -j "$jobs"
  source scripts/wine-session.sh
  QV_FORCE_XVFB=1 qv_wine_start "$root/build/$tag-windows"
  trap qv_wine_stop EXIT
  (cd "build/$tag-windows" && ctest -R "$regex" --output-on-failure -j "$jobs")
fi
