#!/bin/bash
# The house's one rule about includes: each folder of the program uses only
# the folders below it in this list (the README's Layout table), and names
# the folder of every project header it includes ("db/Database.h"), so that
# the rule can be read off the include itself. tests/ and tools/ may use any
# folder. Prints each include that breaks the rule; exit code 1 if any does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# Top first.
layers=(fleet program check backup inspect ui ui/widgets ui/html update sql db settings text process)

rank() {
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}

# The folder of a project header as written in an include ("ui/html" for
# "ui/html/HtmlLabel.h"), or nothing when the include names none.
folder_of() {
  case "$1" in
    */*) echo "${1%/*}" ;;
    *) echo "" ;;
  esac
}

bad=0
for layer in "${layers[@]}"; do
  mine=$(rank "$layer")
  for file in "$layer"/*.cpp "$layer"/*.h; do
    [ -e "$file" ] || continue
    while IFS= read -r include; do
      target=$(folder_of "$include")
      if [ -z "$target" ]; then
        echo "$file: \"$include\" does not name its folder"
        bad=1
        continue
      fi
      [ "$target" = "$layer" ] && continue
      theirs=$(rank "$target")
      if [ "$theirs" -lt 0 ]; then
        # A header of a folder outside the list (generated/, firebird/) is
        # no layer of the house.
        [ -d "$target" ] && { echo "$file: \"$include\" is from $target/, which is not in the list"; bad=1; }
        continue
      fi
      if [ "$theirs" -le "$mine" ]; then
        echo "$file: \"$include\" is from $target/, which is not below $layer/"
        bad=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done
done

# Every folder with sources is in the list.
for dir in $(git ls-files '*.cpp' '*.h' | grep -v -e '^tests/' -e '^tools/' -e '^cmake/' | xargs -n1 dirname | sort -u); do
  [ "$(rank "$dir")" -ge 0 ] || { echo "$dir/ holds sources but is not in the list of layers"; bad=1; }
done
exit $bad
