#!/usr/bin/env bash
# The tree's shape rules: no folder below the shell includes a shell header; each room of the
# shell includes only itself and the rooms its CMakeLists.txt declares ("# uses: a b", or
# "# uses: nothing"), and the declared uses form no circle; no source file grows past 800
# lines. Exit status non-zero, with the offenders listed, when one is broken.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
below=(qv ui foundation document engine devlib cinema samples qvdpu resources help)
if hits=$(grep -rn --include='*.h' --include='*.cpp' '#include "shell/' "${below[@]}"); then
  echo "layout: a folder below the shell includes a shell header:"
  echo "$hits"
  status=1
fi
# The shell's rooms.
edges=""
for dir in shell/*/; do
  room=$(basename "$dir")
  decl=$(sed -n 's/^# uses: *//p' "$dir/CMakeLists.txt" 2>/dev/null | head -n 1)
  if [ -z "$decl" ]; then
    echo "layout: shell/$room/CMakeLists.txt declares no '# uses:' line"
    status=1
    continue
  fi
  [ "$decl" = nothing ] && decl=""
  edges+="$room $room"$'\n'
  for used in $decl; do
    [ -d "shell/$used" ] || { echo "layout: shell/$room uses shell/$used, which is no room"; status=1; }
    edges+="$used $room"$'\n'
  done
  while IFS=: read -r file line other; do
    case " $room $decl " in
      *" $other "*) ;;
      *) echo "layout: $file:$line includes shell/$other/, which shell/$room does not declare"; status=1 ;;
    esac
  done < <(grep -rnoE --include='*.h' --include='*.cpp' '#include "shell/[a-z]+/' "$dir" |
           sed -E 's|#include "shell/([a-z]+)/$|\1|')
done
if ! printf '%s' "$edges" | tsort >/dev/null 2>/tmp/qv-layout-tsort.$$; then
  echo "layout: the shell's rooms use each other in a circle:"
  cat /tmp/qv-layout-tsort.$$
  status=1
fi
rm -f /tmp/qv-layout-tsort.$$

while read -r lines file; do
  if [ "$file" != total ] && [ "$lines" -gt 800 ]; then
    echo "layout: $file has $lines lines (at most 800)"
    status=1
  fi
done < <(git ls-files '*.h' '*.cpp' '*.c' | xargs wc -l)
exit $status
