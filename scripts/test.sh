#!/usr/bin/env bash
# Installs what is needed, builds both builds and runs every test. Exit status non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/deps.sh
echo "== layout rules"
bash scripts/layout.sh
jobs=$(nproc)

echo "== native build (clang, ASan + UBSan)"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
echo "== layout rules, link arrows (native)"
bash scripts/layout.sh --links build/native
echo "== layout rules catch planted faults"
bash scripts/layout-faults.sh build/native
echo "== native tests"
ASAN_OPTIONS=detect_leaks=1 ctest --preset native -j "$jobs"

echo "== fuzz targets"
bash scripts/fuzz.sh "${QV_FUZZ_SECONDS:-30}"

echo "== windows build (mingw-w64)"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
echo "== layout rules, link arrows (windows)"
bash scripts/layout.sh --links build/windows
echo "== windows tests (Wine)"
source scripts/wine-session.sh
qv_wine_start "$root/build/windows"
trap qv_wine_stop EXIT
ctest --preset windows -j "$jobs"
