#!/usr/bin/env bash
# The layer check: every include under SRC may point into its own layer or a lower one, in the order of the layer
# table in README's Layout section; an upward include fails (naming file and line) unless the table's list of
# allowed upward includes names it. A listed exception that no file uses any more fails too, so the list stays true.
# Every include form counts, resolved as the compiler resolves it with `-I SRC`: quoted names beside the including
# file first, then under SRC; angle-bracket names under SRC (names found nowhere under SRC, such as <vector>, are
# not layers); "..", "." and repeated slashes folded away. Every C++ source and header (.h .hpp .cpp .cc .inl) is read.
#   layer_check.sh SRC README
set -u -f
src=$1
readme=$2

# The order: the indented line "platform < runtime < ..." of the Layout section.
order=$(awk '/^## Layout/{in_layout=1; next} /^## /{in_layout=0} in_layout && /^    [a-z]+ < /{sub(/^ +/, ""); print; exit}' "$readme")
[ -n "$order" ] || { echo "FAIL: no layer order line in $readme"; exit 1; }
declare -A rank
i=0
for layer in $(echo "$order" | tr '<' ' '); do
  rank[$layer]=$i
  i=$((i + 1))
done

# The allowed upward includes: table rows "| `from` | `a/B.h`, `c/D.h` | reason |" of the Layout section.
declare -A allowed=() used=()
while IFS= read -r row; do
  from=$(echo "$row" | awk -F'|' '{print $2}' | tr -d ' `')
  for target in $(echo "$row" | awk -F'|' '{print $3}' | tr -d ' `' | tr ',' ' '); do
    allowed["$from $target"]=1
  done
done < <(awk '/^## Layout/{in_layout=1; next} /^## /{in_layout=0} in_layout && /^\| `[a-z]+` \|/' "$readme")

# Folds "." and ".." out of the path ARG1, relative to SRC, into $folded; fails for one that leaves SRC.
fold() {
  local part IFS=/
  local -a kept=()
  for part in $1; do
    case $part in
      '' | .) ;;
      ..) [ ${#kept[@]} -gt 0 ] || return 1; unset 'kept[-1]' ;;
      *) kept+=("$part") ;;
    esac
  done
  folded="${kept[*]}"
}

# Sets $resolved to the file under SRC that an include written as ARG2 (with its quotes or brackets) in a file
# of folder ARG1 (relative to SRC) names; fails when it names none.
resolve() {
  local dir=$1 written=$2
  local name=${written:1:${#written}-2}
  if [ "${written:0:1}" = '"' ] && fold "$dir/$name" && [ -f "$src/$folded" ]; then
    resolved=$folded
  elif fold "$name" && [ -f "$src/$folded" ]; then
    resolved=$folded
  else
    return 1
  fi
}

status=0
files=$(find "$src" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.inl' \) | sort)
while IFS= read -r file; do
  layer=${file#"$src"/}
  layer=${layer%%/*}
  if [ -z "${rank[$layer]+x}" ]; then
    echo "FAIL: ${file#"$src"/}: folder $layer is not in the layer table"
    status=1
  fi
done <<< "$files"

# Every include of every file in one pass: "FILE:LINE:<name>" or "FILE:LINE:"name"".
while IFS=: read -r file line target; do
  rel=${file#"$src"/}
  layer=${rel%%/*}
  # A file outside the table's folders was named above.
  [ -n "${rank[$layer]+x}" ] || continue
  resolve "${rel%/*}" "$target" || continue
  target=$resolved
  to=${target%%/*}
  if [ -z "${rank[$to]+x}" ]; then
    echo "FAIL: $rel:$line: includes $target from folder $to, which is not in the layer table"
    status=1
  elif [ "${rank[$to]}" -gt "${rank[$layer]}" ]; then
    if [ -n "${allowed["$layer $target"]+x}" ]; then
      used["$layer $target"]=1
    else
      echo "FAIL: $rel:$line: $layer includes $target from the higher layer $to"
      status=1
    fi
  fi
done < <(tr '\n' '\0' <<< "$files" | xargs -0 -r grep -n -H -E '^\s*#\s*include\s*["<]' |
         sed -E 's/^([^:]+):([0-9]+):\s*#\s*include\s*(<([^>]+)>|"([^"]+)").*/\1:\2:\3/')

for key in "${!allowed[@]}"; do
  [ -n "${used[$key]+x}" ] || { echo "FAIL: allowed upward include no longer used: $key"; status=1; }
done
[ $status -eq 0 ] && echo "layers: ${order}; ${#allowed[@]} allowed upward includes"
exit $status
