#!/usr/bin/env bash
# Shows that scripts/layout.sh catches what it is for: each fault is planted into a scratch copy
# of the sources and of a built tree's objects (build/native unless given), layout.sh must fail
# on it with its message, and the clean copy must pass. Exit status non-zero when one is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=${1:-build/native}
tree=${tree%/}
[ -d "$tree/shell/CMakeFiles/shell.dir" ] || { echo "layout-faults: build $tree first"; exit 2; }
# The Windows build's objects end in .obj; the planted ones are made by the same compiler kind.
if compgen -G "$tree/shell/CMakeFiles/shell.dir/*/*.obj" >/dev/null; then cxx=x86_64-w64-mingw32-g++; else cxx=c++; fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The sources under git (layout.sh counts lines of the tracked files), copied once and afresh
# for each case; the tree's objects linked rather than copied, since a case only adds one.
mkdir -p "$scratch/clean" "$scratch/objs"
git ls-files -z | xargs -0 cp --parents -t "$scratch/clean"
(cd "$scratch/clean" && git init -q && git add -A)
for d in shell qv ui ui/gfx foundation document engine devlib cinema; do
  if [ -d "$tree/$d/CMakeFiles" ]; then
    mkdir -p "$scratch/objs/$d"
    cp -al "$tree/$d/CMakeFiles" "$scratch/objs/$d/"
  fi
done
fresh() {
  rm -rf "$scratch/src" "$scratch"/objs/*/CMakeFiles/*.dir/planted_probe.cpp.o \
    "$scratch"/objs/*/CMakeFiles/*.dir/*/planted_probe.cpp.o
  cp -a "$scratch/clean" "$scratch/src"
}

# A source file in `dir` and its object in the scratch tree, calling a function another part
# defines.
plant_object() {
  local dir=$1 decl=$2 call=$3 objdir
  case "$dir" in
    shell/*) objdir="$scratch/objs/shell/CMakeFiles/shell.dir/${dir#shell/}" ;;
    *) objdir="$scratch/objs/$dir/CMakeFiles/$dir.dir" ;;
  esac
  printf '%s\nvoid PlantedProbe() { %s; }\n' "$decl" "$call" > "$scratch/src/$dir/planted_probe.cpp"
  "$cxx" -c "$scratch/src/$dir/planted_probe.cpp" -o "$objdir/planted_probe.cpp.o"
}

failures=0
expect() {
  local what=$1 pattern=$2 out
  if out=$(cd "$scratch/src" && bash scripts/layout.sh --links "$scratch/objs" 2>&1); then
    echo "MISSED  $what: layout.sh passed"
    failures=$((failures + 1))
  elif grep -q -- "$pattern" <<< "$out"; then
    echo "caught  $what:"
    grep -- "$pattern" <<< "$out" | sed 's/^/          /'
  else
    echo "MISSED  $what: layout.sh failed, but not with \"$pattern\":"
    sed 's/^/          /' <<< "$out"
    failures=$((failures + 1))
  fi
}

fresh
if ! (cd "$scratch/src" && bash scripts/layout.sh --links "$scratch/objs"); then
  echo "layout-faults: the clean copy does not pass"
  exit 1
fi

fresh
echo '#include "shell/frame/menu.h"' >> "$scratch/src/shell/base/beep.h"
expect "a room includes a room it does not use" "beep.h:.* includes shell/frame/, which shell/base does not declare"

fresh
echo '#include "shell/users/user.h"' >> "$scratch/src/foundation/settings.h"
expect "a folder below the shell includes a shell header" "a folder below the shell includes a shell header"

fresh
echo '#include "ui/window_win.h"' >> "$scratch/src/ui/gfx/dc.h"
expect "a folder below the shell includes a folder it does not use" "ui/gfx/dc.h:.* includes ui/window_win.h, and ui/gfx/CMakeLists.txt does not use ui/"

fresh
sed -i 's/^# uses: base$/# uses: base options/' "$scratch/src/shell/users/CMakeLists.txt"
expect "declared uses in a circle" "use each other in a circle"

fresh
plant_object shell/base "bool HasPrivilege(unsigned bits);" "HasPrivilege(1)"
expect "a room links to a room it neither uses nor is defined for by" "shell/base links to 1 symbol defined in shell/users/ (e.g. HasPrivilege"
expect "that arrow closes a circle of link arrows" "link to each other in a circle"

fresh
sed -i '/^# defines for:/d' "$scratch/src/shell/frame/CMakeLists.txt"
plant_object shell/commands $'#include <string>\nbool IsLinkSwitch(const std::string &word);' 'IsLinkSwitch("planted")'
expect "a definition for a room below, undeclared" "links to .* defined in shell/frame/"

fresh
plant_object foundation "bool HasPrivilege(unsigned bits);" "HasPrivilege(1)"
expect "a folder below the shell links to the shell" "foundation/ links to 1 symbol of shell/users/"

fresh
plant_object qv "bool ReadIniBool(const char *key, bool fallback);" "ReadIniBool(\"planted\", false)"
expect "a folder below the shell links to a folder it does not use" "qv/ links to 1 symbol defined in foundation/ (e.g. ReadIniBool"

fresh
sed -i 's/^# uses: nothing$/# uses: document/' "$scratch/src/qv/CMakeLists.txt"
expect "the folders below the shell declared in a circle" "the folders below the shell use each other in a circle"

fresh
echo '#include "engine/dpulink_testhooks.h"' >> "$scratch/src/engine/dpustub.cpp"
expect "a product file includes another's test hooks" "dpustub.cpp:.* includes engine/dpulink_testhooks.h"

fresh
echo 'inline void PlantedProbe() { SetStatusText(1, "Ready"); }' >> "$scratch/src/shell/users/security.h"
expect "a status pane given by its number" "security.h:.*SetStatusText(1, \"Ready\")"

fresh
sed -i 's/"Recompile...", IDC_HWFAIL_RECOMPILE,/"Recompile...", 101,/' "$scratch/src/resources/hwfail.rc"
expect "a dialog control given by its number" "hwfail.rc:.*HARDWAREFAILDIALOG: DEFPUSHBUTTON \"Recompile...\", 101,"

fresh
sed -i 's/"Cancel", IDCANCEL, 100, 86,/"Cancel", -1, 100, 86,/' "$scratch/src/resources/hwfail.rc"
expect "a button given the statics' -1" "hwfail.rc:.*HARDWAREFAILDIALOG: PUSHBUTTON \"Cancel\", -1,"

fresh
printf 'inline bool PlantedProbe() {\n    return ReadIniBool("PlantedKey", false);\n}\n' >> "$scratch/src/shell/users/security.h"
expect "a setting's key typed out at a call" 'security.h:.*ReadIniBool("PlantedKey", false)'

fresh
echo 'inline constexpr IntSetting kPlantedProbe{"undolevels", 3};' >> "$scratch/src/document/docsettings.h"
expect "a setting's key in two descriptors" "docsettings.h:.*kPlantedProbe, as kUndoLevels"

[ "$failures" = 0 ] && echo "layout-faults: every planted fault was caught"
exit $((failures > 0))
