#!/usr/bin/env bash
# One golden schematic: "korvane schematic info" of tests/data/schematics/NAME.kvs must print NAME.info exactly, and
# "korvane schematic resave" must write the file back byte for byte.
#   golden_schematic.sh TOOL NAME.kvs
set -u
tool=$1
file=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
name=$(basename "$file" .kvs)
cd "$(dirname "$file")" || exit 1

"$tool" schematic info "$name.kvs" > "$dir/info" || { echo "FAIL: schematic info $name.kvs"; exit 1; }
diff -u "$name.info" "$dir/info" || { echo "FAIL: $name.kvs: the dump differs from $name.info"; exit 1; }
"$tool" schematic resave "$name.kvs" "$dir/again" || { echo "FAIL: schematic resave $name.kvs"; exit 1; }
cmp "$name.kvs" "$dir/again" || { echo "FAIL: $name.kvs: the resaved file differs"; exit 1; }
echo "$name: ok"
