#!/usr/bin/env bash
# The tree's shape rules: no folder below the shell includes a shell header, and no source file
# grows past 800 lines. Exit status non-zero, with the offenders listed, when one is broken.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
below=(qv ui foundation document engine devlib cinema samples qvdpu resources help)
if hits=$(grep -rn --include='*.h' --include='*.cpp' '#include "shell/' "${below[@]}"); then
  echo "layout: a folder below the shell includes a shell header:"
  echo "$hits"
  status=1
fi
while read -r lines file; do
  if [ "$file" != total ] && [ "$lines" -gt 800 ]; then
    echo "layout: $file has $lines lines (at most 800)"
    status=1
  fi
done < <(git ls-files '*.h' '*.cpp' '*.c' | xargs wc -l)
exit $status
