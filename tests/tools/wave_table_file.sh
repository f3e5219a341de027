#!/usr/bin/env bash
# The wave table a plug-in keeps beside itself (saw2KtableKV.dat) is read back only where the file holds a whole
# table: a file written over it (a render's WAV), one cut short, and a pipe of that name are no table; the table is
# computed again, the plug-in sounds as with a good table, and the computed table is written back where the name is
# a regular file (a pipe stays as it is).
set -u
tool=$1
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
source "$(dirname "$0")/export_settings.sh" "$work"

"$tool" export "$examples/poly-saw.kvs" "$work/plug.so" --id PSaw > /dev/null || fail "export"
table="$work/saw2KtableKV.dat"
# A note through the plug-in beside the table: status 0 and a peak well above silence (0.45 with a good table).
sounds() {
  "$tool" render "$work/plug.so" "$work/n.wav" --seconds 0.5 --notes 60:0:0.4 > "$work/render.txt" 2>&1 ||
    fail "$1: render: $(cat "$work/render.txt")"
  peak=$(sed -n 's/.*peak \([0-9.]*\),.*/\1/p' "$work/render.txt")
  awk -v p="$peak" 'BEGIN { exit !(p > 0.2) }' || fail "$1: peak ${peak:-none}: $(cat "$work/render.txt")"
}

sounds "no table yet"
[ "$(stat -c %s "$table")" = 2097152 ] || fail "no table was written beside the plug-in"
cp "$table" "$work/good.dat"

"$tool" render "$work/plug.so" "$table" --seconds 0.1 > /dev/null 2>&1 || fail "a render into the table's file"
cmp -s "$table" "$work/good.dat" && fail "the render did not write over the table"
sounds "a WAV written over the table"
cmp -s "$table" "$work/good.dat" || fail "the table was not written back over the WAV"

head -c 1000000 "$work/good.dat" > "$table"
sounds "a table cut short"
cmp -s "$table" "$work/good.dat" || fail "the table cut short was not written back"

rm "$table"
mkfifo "$table"
sounds "a pipe of the table's name"
[ -p "$table" ] || fail "the pipe of the table's name was replaced"
echo "ok"
