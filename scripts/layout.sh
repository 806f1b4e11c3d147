#!/usr/bin/env bash
# The tree's shape rules: no folder below the shell includes a shell header; each room of the
# shell, and each folder below it, includes only itself and the rooms or folders its
# CMakeLists.txt declares ("# uses: a b", or "# uses: nothing"), and the declared uses form no
# circle; a status pane is written by its name in foundation/statusbar.h, never by its number,
# and a dialog template's control by its name, never by its number; a setting's key is written
# once, in its part's table of settings, never at a call; no source file grows past 800 lines.
# Exit status non-zero, with the offenders listed, when one is broken.
#
# With --links BUILD... it also reads the arrows only the linker sees, from each built tree's
# objects: a room's or a folder's undefined symbols against those the others define. A room's
# arrow to another room must be a declared use, or a definition the room above declares with
# "# defines for: a b" (a function declared in a room below and defined in it); the arrows that
# are not such definitions form no circle; no folder below the shell links to a symbol the
# shell defines; and each folder below the shell (the one holding a target's CMakeLists.txt:
# qv, ui/gfx, ui, foundation, document, engine, cinema, devlib ...) links only to the folders
# its CMakeLists.txt declares ("# uses:"), which form no circle either.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
trees=()
tsortout=$(mktemp)
trap 'rm -f "$tsortout"' EXIT
while [ $# -gt 0 ]; do
  case "$1" in
    --links)
      shift
      [ $# -gt 0 ] || { echo "layout: --links needs a built tree (build/native)"; exit 2; }
      while [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; do trees+=("${1%/}"); shift; done
      ;;
    *) echo "usage: layout.sh [--links BUILD...]"; exit 2 ;;
  esac
done
below=(qv ui foundation document engine devlib cinema samples qvdpu resources help)
if hits=$(grep -rn --include='*.h' --include='*.cpp' '#include "shell/' "${below[@]}"); then
  echo "layout: a folder below the shell includes a shell header:"
  echo "$hits"
  status=1
fi
# The shell's rooms.
edges=""
declare -A uses=() definesfor=()
for dir in shell/*/; do
  room=$(basename "$dir")
  decl=$(sed -n 's/^# uses: *//p' "$dir/CMakeLists.txt" 2>/dev/null | head -n 1)
  if [ -z "$decl" ]; then
    echo "layout: shell/$room/CMakeLists.txt declares no '# uses:' line"
    status=1
    continue
  fi
  [ "$decl" = nothing ] && decl=""
  uses[$room]=" $decl "
  defs=$(sed -n 's/^# defines for: *//p' "$dir/CMakeLists.txt" | head -n 1)
  definesfor[$room]=" $defs "
  for lower in $defs; do
    [ -d "shell/$lower" ] || { echo "layout: shell/$room defines for shell/$lower, which is no room"; status=1; }
  done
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
if ! printf '%s' "$edges" | tsort >/dev/null 2>"$tsortout"; then
  echo "layout: the shell's rooms use each other in a circle:"
  cat "$tsortout"
  status=1
fi

# The folders below the shell: what each declares it may link to ("# uses: a b" or "nothing"),
# in no circle.
declare -A folderuses=()
folderdecl=""
while IFS= read -r file; do
  folder=${file%/CMakeLists.txt}
  decl=$(sed -n 's/^# uses: *//p' "$file" | head -n 1)
  [ -n "$decl" ] || continue
  [ "$decl" = nothing ] && decl=""
  folderuses[$folder]=" $decl "
  folderdecl+="$folder $folder"$'\n'
  for used in $decl; do
    [ -f "$used/CMakeLists.txt" ] || { echo "layout: $folder/ uses $used/, which is no folder of the build"; status=1; }
    folderdecl+="$used $folder"$'\n'
  done
done < <(find "${below[@]}" -name CMakeLists.txt | sort)
if ! printf '%s' "$folderdecl" | tsort >/dev/null 2>"$tsortout"; then
  echo "layout: the folders below the shell use each other in a circle:"
  cat "$tsortout"
  status=1
fi
# Their includes: a file of a folder includes headers of its own folder and of those it uses
# only (a header-only arrow leaves no symbol for --links to see). A file's folder is the deepest
# one declaring uses that holds it: ui/gfx/ is not ui/.
folderlist=$(printf '%s\n' "${!folderuses[@]}" | awk '{ print length($0), $0 }' | sort -rn | cut -d' ' -f2-)
folderpairs=$(for f in "${!folderuses[@]}"; do printf '%s=%s;' "$f" "${folderuses[$f]}"; done)
if hits=$(grep -rnoE --include='*.h' --include='*.cpp' '#include "[A-Za-z0-9_./-]+"' "${below[@]}" |
          awk -v folders="$folderlist" -v pairs="$folderpairs" '
  BEGIN {
    n = split(folders, fl, "\n")
    m = split(pairs, pl, ";")
    for (i = 1; i <= m; i++) if ((eq = index(pl[i], "=")) > 0) uses[substr(pl[i], 1, eq - 1)] = substr(pl[i], eq + 1)
  }
  function owner(path,   i) {
    for (i = 1; i <= n; i++) if (index(path, fl[i] "/") == 1) return fl[i]
    return ""
  }
  {
    split($0, part, ":")
    inc = $0; sub(/^[^:]*:[^:]*:#include "/, "", inc); sub(/"$/, "", inc)
    from = owner(part[1]); to = owner(inc)
    if (from == "" || to == "" || from == to || index(uses[from], " " to " ")) next
    print part[1] ":" part[2] " includes " inc ", and " from "/CMakeLists.txt does not use " to "/"
  }'); [ -n "$hits" ]; then
  echo "layout: a folder below the shell includes a header of a folder it does not use:"
  echo "$hits"
  status=1
fi

# The link arrows of one built tree: "user definer count symbol", each a room or a folder below
# the shell ("-folder"); strong definitions only, as an inline function's copies are every
# user's own. An object whose source is gone (a file removed or
# renamed since the tree was built) is left out.
link_arrows() {
  local tree=$1 objs=() f src
  for f in "$tree"/shell/CMakeFiles/shell.dir/*/*.o "$tree"/shell/CMakeFiles/shell.dir/*/*.obj; do
    [ -e "$f" ] && objs+=("$f")
  done
  [ ${#objs[@]} -gt 0 ] || return 3
  for f in "${below[@]}"; do
    [ -d "$tree/$f" ] && while IFS= read -r -d '' o; do objs+=("$o"); done \
      < <(find "$tree/$f" -path '*/CMakeFiles/*' \( -name '*.o' -o -name '*.obj' \) -print0)
  done
  local kept=()
  for f in "${objs[@]}"; do
    src=${f#"$tree"/}
    src=${src%.o}; src=${src%.obj}
    src=${src/CMakeFiles\/*.dir\//}
    [ -e "$src" ] && kept+=("$f")
  done
  objs=("${kept[@]}")
  nm -A -P "${objs[@]}" 2>/dev/null | awk -v shell="$tree/shell/CMakeFiles/shell.dir/" -v root="$tree/" '
    {
      file = $1; sub(/:$/, "", file); sym = $2; type = $3
      if (index(file, shell) == 1) {
        owner = substr(file, length(shell) + 1); sub(/\/.*/, "", owner)
      } else {
        owner = substr(file, length(root) + 1); sub(/\/CMakeFiles\/.*/, "", owner); owner = "-" owner
      }
      if (type == "U") { n++; usym[n] = sym; uown[n] = owner }
      else if (type ~ /^[TDBRGSC]$/ && !(sym in def)) def[sym] = owner
    }
    END {
      for (i = 1; i <= n; i++) {
        s = usym[i]; if (!(s in def) || def[s] == uown[i]) continue
        k = uown[i] " " def[s]; if (!(k in count)) example[k] = s; count[k]++
      }
      for (k in count) print k, count[k], example[k]
    }'
}

for tree in "${trees[@]}"; do
  if ! arrows=$(link_arrows "$tree"); then
    echo "layout: $tree holds no objects of the shell (build it first)"
    status=1
    continue
  fi
  linkedges=""
  folderedges=""
  while read -r user definer count sym; do
    [ -n "$user" ] || continue
    what=$(c++filt "$sym")
    [ "$count" = 1 ] && count="1 symbol" || count="$count symbols"
    if [ "${definer#-}" != "$definer" ]; then
      # The shell joins every folder below it; a folder may link only to what it declares.
      [ "${user#-}" != "$user" ] || continue
      user=${user#-} definer=${definer#-}
      if [ -z "${folderuses[$user]+set}" ]; then
        echo "layout: $tree: $user/ links to $count of $definer/ (e.g. $what), and $user/CMakeLists.txt declares no '# uses:' line"
        status=1
        continue
      fi
      case "${folderuses[$user]}" in
        *" $definer "*) folderedges+="$definer $user"$'\n' ;;
        *) echo "layout: $tree: $user/ links to $count defined in $definer/ (e.g. $what); $user/CMakeLists.txt does not use it"
           status=1 ;;
      esac
      continue
    fi
    if [ "${user#-}" != "$user" ]; then
      echo "layout: $tree: ${user#-}/ links to $count of shell/$definer/, e.g. $what"
      status=1
      continue
    fi
    case "${definesfor[$definer]:- }" in
      *" $user "*) continue ;;
    esac
    case "${uses[$user]:- }" in
      *" $definer "*) ;;
      *) echo "layout: $tree: shell/$user links to $count defined in shell/$definer/ (e.g. $what);" \
              "shell/$user/CMakeLists.txt does not use it, nor does shell/$definer/CMakeLists.txt define for it"
         status=1 ;;
    esac
    linkedges+="$definer $user"$'\n'
  done <<< "$arrows"
  if ! printf '%s' "$linkedges" | tsort >/dev/null 2>"$tsortout"; then
    echo "layout: $tree: the shell's rooms link to each other in a circle:"
    cat "$tsortout"
    status=1
  fi
  if ! printf '%s' "$folderedges" | tsort >/dev/null 2>"$tsortout"; then
    echo "layout: $tree: the folders below the shell link to each other in a circle:"
    cat "$tsortout"
    status=1
  fi
done

# A header of test hooks (x_testhooks.h beside x.h) is for tests, and for the halves of x that
# define its hooks; no other product file includes one.
while IFS=: read -r file line inc; do
  hooks=$(sed -n 's/.*#include "\(.*\)_testhooks\.h".*/\1/p' <<< "$inc")
  base=${file%.cpp}; base=${base%_win}; base=${base%_native}
  if [ "$base" != "$hooks" ]; then
    echo "layout: $file:$line includes ${hooks}_testhooks.h, which only tests and ${hooks}'s own halves may"
    status=1
  fi
done < <(grep -rn --include='*.h' --include='*.cpp' '#include ".*_testhooks\.h"' "${below[@]}" shell || true)

# A pane number typed out at a call is a second name for the pane, which nothing ties to the
# first.
if hits=$(grep -rnE --include='*.h' --include='*.cpp' \
          '\b(SetStatusText|SetStatusNotice|SetStatusPaneOwner|GetStatusPaneOwner)\( *[-+]? *[0-9]' \
          "${below[@]}" shell); then
  echo "layout: a status pane given by its number, not by its name in foundation/statusbar.h:"
  echo "$hits"
  status=1
fi

# A control id typed out as a number in a dialog template is a second name for the control,
# which nothing ties to the C++ that finds it. Allowed: a name (IDOK, IDCANCEL, the <dlgs.h> ones,
# or one from an ids header that the script and the C++ both include), an expression of a name
# (IDC_X + 1), and -1 for a static text, a group box or an icon, which nothing looks up.
rcfiles=$(git ls-files '*.rc')
# shellcheck disable=SC2086
if hits=$(awk '
  FNR == 1 { dialog = ""; body = 0 }
  /^[A-Za-z0-9_]+[ \t]+DIALOG(EX)?[ \t]/ { dialog = $1; body = 0; next }
  dialog == "" { next }
  {
    line = $0; sub(/^[ \t]+/, "", line); sub(/[ \t\r]+$/, "", line)
    if (line == "BEGIN" || line == "{") { body = 1; next }
    if (line == "END" || line == "}") { dialog = ""; body = 0; next }
    if (!body) next
    kw = line; sub(/[ \t].*/, "", kw)
    rest = substr(line, length(kw) + 1); sub(/^[ \t]+/, "", rest)
    if (kw ~ /^(LTEXT|RTEXT|CTEXT|GROUPBOX|ICON|PUSHBUTTON|DEFPUSHBUTTON|PUSHBOX|USERBUTTON|RADIOBUTTON|AUTORADIOBUTTON|CHECKBOX|AUTOCHECKBOX|STATE3|AUTO3STATE|CONTROL)$/) {
      if (!match(rest, /^"([^"]|"")*"[ \t]*,[ \t]*/)) next
      rest = substr(rest, RLENGTH + 1)
    } else if (kw !~ /^(EDITTEXT|COMBOBOX|LISTBOX|SCROLLBAR)$/) next
    id = rest; sub(/[ \t]*,.*/, "", id)
    if (id !~ /^[-+]?[ \t]*(0[xX][0-9A-Fa-f]+|[0-9]+)[Ll]?$/) next
    if (id == "-1" && kw ~ /^(LTEXT|RTEXT|CTEXT|GROUPBOX|ICON)$/) next
    print FILENAME ":" FNR ": " dialog ": " line
  }' $rcfiles); [ -n "$hits" ]; then
  echo "layout: a dialog control given by a bare number, not by its name in an ids header under resources/"
  echo "        (allowed: a name such as IDOK, a name's expression such as IDC_X + 1, -1 for a static):"
  echo "$hits"
  status=1
fi
# A setting's key is written once, in its part's table (foundation/fndsettings.h,
# document/docsettings.h, ...), and read and written through that descriptor: a key typed out at
# a call is a second name for it, with its own default. Calls whose key is computed pass.
settingfiles=$(git ls-files --cached --others --exclude-standard "${below[@]}" shell | grep -E '\.(h|cpp)$')
if ! hits=$(perl -0777 -ne '
      while (/(?<![\w.>])(?:(?:(?:ReadIni|WriteIni)\w*|DeleteIniKey|ReadSharedIniDirectory)\s*\(\s*"
              |(?:(?:Read|Write|Delete)SharedIni\w*|ReadIniFileText)\s*\(\s*[^,()"]*,\s*")/gx) {
        my $line = 1 + (substr($_, 0, $-[0]) =~ tr/\n//);
        my ($text) = substr($_, $-[0]) =~ /^([^\n]*)/;
        print "$ARGV:$line: $text\n";
      }' $settingfiles); then
  echo "layout: the check of settings keys did not run"
  status=1
elif [ -n "$hits" ]; then
  echo "layout: a setting's key typed out at a call, not its descriptor in a settings table:"
  echo "$hits"
  status=1
fi
# Each key is in one table once (a key read two ways names the first one's: kX.key).
if ! hits=$(perl -ne '
      if (/^inline constexpr (\w+) (k\w+)\{([^}]*)\}/) {
        my ($type, $name, @f) = ($1, $2, split /,\s*/, $3);
        my ($section, $key) = $type =~ /^Shared/ ? @f[0, 1]
                            : ($type eq "DirectorySetting" ? "Directories" : "Orvel", $f[0]);
        if ($key =~ /^"/) {
          $section =~ s/^"(.*)"$/$1/;
          $section = "Orvel" if $section eq "kOrvelSection";
          my $id = lc "$section $key";
          print "$ARGV:$.: $name, as $seen{$id}\n" if $seen{$id};
          $seen{$id} ||= "$name ($ARGV:$.)";
        }
      }
      close ARGV if eof;' $(grep -E 'settings\.h$' <<< "$settingfiles")); then
  echo "layout: the check of settings tables did not run"
  status=1
elif [ -n "$hits" ]; then
  echo "layout: a setting's key in two descriptors:"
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
