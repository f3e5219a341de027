#!/usr/bin/env bash
# korvane archive pack/unpack give back the same bytes, compressed and plain; a damaged archive fails with status 1,
# and a file that is no schematic in either form is refused with the reason.
set -u
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
"$tool" example poly-saw "$dir/stream" > /dev/null || fail "example"

"$tool" archive pack "$dir/stream" "$dir/packed" || fail "pack"
[ "$(stat -c %s "$dir/packed")" -lt "$(stat -c %s "$dir/stream")" ] || fail "packed archive is not smaller"
"$tool" archive unpack "$dir/packed" "$dir/back" || fail "unpack"
cmp -s "$dir/stream" "$dir/back" || fail "compressed round trip differs"

"$tool" archive pack --plain "$dir/stream" "$dir/plain" || fail "pack --plain"
"$tool" archive unpack "$dir/plain" "$dir/back2" || fail "unpack plain"
cmp -s "$dir/stream" "$dir/back2" || fail "plain round trip differs"

head -c 400 "$dir/packed" > "$dir/damaged"
"$tool" archive unpack "$dir/damaged" "$dir/out" 2> "$dir/err"
status=$?
[ $status -eq 1 ] || fail "damaged archive gave status $status"
grep -q "Schematic archive" "$dir/err" || fail "no clear error: $(cat "$dir/err")"

# A text, plain and packed: nothing is written.
seq 1 50000 > "$dir/notes.txt"
"$tool" archive pack "$dir/notes.txt" "$dir/notes.packed" || fail "pack a text"
for file in notes.txt notes.packed; do
  "$tool" archive unpack "$dir/$file" "$dir/notes.out" 2> "$dir/err"
  status=$?
  [ $status -eq 1 ] || fail "$file: status $status"
  grep -q "^korvane archive: $dir/$file: not a schematic: " "$dir/err" || fail "$file: $(cat "$dir/err")"
  [ ! -e "$dir/notes.out" ] || fail "$file: a file was written"
done
echo "ok"
