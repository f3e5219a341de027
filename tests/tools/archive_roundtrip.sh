#!/usr/bin/env bash
# korvane archive pack/unpack give back the same bytes, compressed and plain; a damaged archive fails with status 1,
# and a file that is no schematic in either form is refused with the reason; pack refuses, with the same reason, to
# write what unpack would refuse.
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

# A text, plain and packed (tests/data/archives/text.packed: a hundred lines of "lorem ipsum dolor sit amet" in a
# compressed archive), and a file of one byte: unpack refuses them, pack refuses to make either form of them, each
# with the reason unpack gives for what pack would have written, and nothing is written.
data=$(cd "$(dirname "$0")/../data/archives" && pwd)
for i in $(seq 1 100); do echo "lorem ipsum dolor sit amet"; done > "$dir/notes.txt"
cp "$data/text.packed" "$dir/notes.packed"
plain_reason="not a schematic: neither a schematic archive nor a schematic stream (its first four bytes give a picture count of 1701998444, which its 2700 bytes cannot hold)"
printf 'x' > "$dir/one_byte"
one_byte_reason="not a schematic: neither a schematic archive nor a schematic stream (it holds 1 byte, too few for a bitmap store and a module's record)"
packed_reason="not a schematic: a schematic archive, but what it holds is no schematic stream (its first four bytes give a picture count of 1701998444, which its 2700 bytes cannot hold)"
while IFS='|' read -r command file reason; do
  # shellcheck disable=SC2086
  "$tool" archive $command "$dir/$file" "$dir/notes.out" 2> "$dir/err"
  status=$?
  [ $status -eq 1 ] || fail "$command $file: status $status"
  [ "$(cat "$dir/err")" = "korvane archive: $dir/$file: ${!reason}" ] || fail "$command $file: $(cat "$dir/err")"
  [ ! -e "$dir/notes.out" ] || fail "$command $file: a file was written"
done <<'TABLE'
unpack|notes.txt|plain_reason
unpack|notes.packed|packed_reason
pack|notes.txt|packed_reason
pack --plain|notes.txt|plain_reason
unpack|one_byte|one_byte_reason
pack|one_byte|one_byte_reason
pack --plain|one_byte|one_byte_reason
TABLE
echo "ok"
