#!/usr/bin/env bash
# korvane schematic info/resave: a hand-written schematic stream (empty bitmap store; module "Top" holding a Float In
# linked to a Float Out) is printed and written back unchanged, plain and compressed; damaged streams and unknown
# types fail with status 1 and a clear error, and so does a folder given where a file is expected; a file that is no
# schematic is said to be none; an unknown command is named. A stored zoom that a module would not keep is written
# back as it keeps it. --version takes only the versions the loader knows. A read that leaves bytes after the top
# module, or bytes after a compressed archive, fails both commands with the same message, and resave writes nothing.
# A design reads from a pipe; a file larger than the program can hold is refused with its size.
set -u
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# bitmap store | type id 1 | zoom 8.0 | origin 0, 0 | "Top" | (10, 10) | 2 components: type 3 "In" at (2, 4),
# type 5 "Out" at (10, 4) | 1 link: no points, [0].out0 -> [1].in0, positions 0 0 | width 6 | height 4 |
# no sync id | no panel | no records | flags 0
# The second component's type id is the argument (printf escape).
schematic() {
    printf '\x00\x00\x00\x00''\x01\x00''\x00\x00\x00\x41''\x00\x00\x00\x00\x00\x00\x00\x00''\x03Top''\x0a\x0a'
    printf '\x02''\x03\x00\x02\x04\x02In'"$1"'\x00\x0a\x04\x03Out''\x01\x00''\x00\x00\x00\x00\x01\x00\x00\x00\x00'
    printf '\x06\x00\x00\x00''\x04\x00\x00\x00''\x00''\x00''\x00''\x00''\x00'
}
schematic '\x05' > "$dir/top"

"$tool" schematic info "$dir/top" > "$dir/info" || fail "info"
grep -q 'module "Top" at (10, 10)' "$dir/info" || fail "no top module: $(cat "$dir/info")"
grep -q 'type 3 CInstAllIn "In" at (2, 4)' "$dir/info" || fail "no input: $(cat "$dir/info")"
grep -q 'type 5 CInstAllOut "Out"' "$dir/info" || fail "no output: $(cat "$dir/info")"
grep -q 'link \[0\].out0 -> \[1\].in0' "$dir/info" || fail "no link: $(cat "$dir/info")"

"$tool" schematic resave "$dir/top" "$dir/again" || fail "resave"
cmp -s "$dir/top" "$dir/again" || fail "plain resave differs"

# A stored zoom is written back as the module keeps any zoom: 1.0 for NaN, zero, a negative or one below 1.0, the
# value itself from 1.0 to 1000, 1000 above it and for infinity (little-endian floats, replacing the 8.0 of the
# stream above).
with_zoom() { head -c 6 "$dir/top"; printf "$1"; tail -c +11 "$dir/top"; }
while read -r name stored kept; do
    with_zoom "$stored" > "$dir/zoom"
    with_zoom "$kept" > "$dir/zoom_expected"
    "$tool" schematic resave "$dir/zoom" "$dir/zoom_again" || fail "resave with zoom $name"
    cmp -s "$dir/zoom_expected" "$dir/zoom_again" || fail "zoom $name written back as $(od -An -tx1 -j6 -N4 "$dir/zoom_again")"
done <<'TABLE'
NaN     \x00\x00\xc0\x7f \x00\x00\x80\x3f
0       \x00\x00\x00\x00 \x00\x00\x80\x3f
-3      \x00\x00\x40\xc0 \x00\x00\x80\x3f
1e-30   \x60\x42\xa2\x0d \x00\x00\x80\x3f
1e-6    \xbd\x37\x86\x35 \x00\x00\x80\x3f
1       \x00\x00\x80\x3f \x00\x00\x80\x3f
500     \x00\x00\xfa\x43 \x00\x00\xfa\x43
1000    \x00\x00\x7a\x44 \x00\x00\x7a\x44
1000.5  \x00\x20\x7a\x44 \x00\x00\x7a\x44
1e30    \xca\xf2\x49\x71 \x00\x00\x7a\x44
inf     \x00\x00\x80\x7f \x00\x00\x7a\x44
TABLE

# --version takes the versions the loader knows, whole numbers from 1 to 86; anything else is refused with the reason
# and the usage (status 2), and nothing is written.
while read -r version; do
  for command in info resave; do
    # shellcheck disable=SC2046
    "$tool" schematic $command --version "$version" "$dir/top" $( [ $command = resave ] && echo "$dir/out") \
        > "$dir/out.txt" 2> "$dir/err"
    status=$?
    [ $status -eq 2 ] || fail "$command --version $version gave status $status"
    [ "$(head -n 1 "$dir/err")" = "korvane schematic: --version takes a whole number from 1 to 86, not $version" ] ||
      fail "$command --version $version: $(cat "$dir/err")"
    grep -q "^usage: korvane schematic info" "$dir/err" || fail "$command --version $version: no usage"
    [ ! -s "$dir/out.txt" ] || fail "$command --version $version printed $(cat "$dir/out.txt")"
    [ ! -e "$dir/out" ] || fail "$command --version $version wrote a file"
  done
done <<'TABLE'
1e3
99999
0
-1
86.5
87
TABLE
"$tool" schematic info --version abc "$dir/top" > /dev/null 2> "$dir/err"
[ $? -eq 2 ] || fail "--version abc is not a usage error"
grep -qx 'korvane schematic: "abc" is not a number for --version' "$dir/err" || fail "--version abc: $(cat "$dir/err")"
# The current version is taken, the option before or after the files.
"$tool" schematic info "$dir/top" --version 86 | grep -q "format version 86" || fail "--version 86 after the file"
"$tool" schematic resave --version 86 "$dir/top" "$dir/again86" || fail "resave --version 86"
cmp -s "$dir/top" "$dir/again86" || fail "resave --version 86 differs"

# The same with a caption of 200 letters, long enough for the archive to compress it.
{
    head -c 18 "$dir/top"
    printf '\xc8'
    printf 'x%.0s' $(seq 1 200)
    tail -c +23 "$dir/top"
} > "$dir/long"
"$tool" archive pack "$dir/long" "$dir/packed" || fail "pack"
"$tool" schematic info "$dir/packed" | grep -q "compressed" || fail "compressed file not recognised"
"$tool" schematic resave "$dir/packed" "$dir/packed2" || fail "resave compressed"
"$tool" archive unpack "$dir/packed2" "$dir/unpacked" || fail "unpack"
cmp -s "$dir/long" "$dir/unpacked" || fail "compressed resave differs"

head -c 30 "$dir/top" > "$dir/truncated"
"$tool" schematic info "$dir/truncated" > /dev/null 2> "$dir/err"
status=$?
[ $status -eq 1 ] || fail "truncated stream gave status $status"
grep -q "end of file" "$dir/err" || fail "no clear error: $(cat "$dir/err")"

# A read that leaves bytes after the top module: the example read as the first format version, and the stream above
# followed by other bytes (one, and 300). info prints the tree it read, then fails with status 1 saying how many bytes
# were left; resave fails with the same message and writes nothing.
"$tool" example poly-saw "$dir/example.kvs" > /dev/null || fail "example"
{ cat "$dir/top"; printf 'x'; } > "$dir/one_after"
{ cat "$dir/top"; for i in $(seq 1 30); do printf '0123456789'; done; } > "$dir/many_after"
# The same after a compressed archive: the bytes after it are refused as after a plain stream.
{ cat "$dir/packed"; for i in $(seq 1 30); do printf '0123456789'; done; } > "$dir/packed_after"
while IFS='|' read -r file version message; do
  for command in info resave; do
    # shellcheck disable=SC2046
    "$tool" schematic $command --version "$version" "$dir/$file" $( [ $command = resave ] && echo "$dir/out") \
        > "$dir/out.txt" 2> "$dir/err"
    status=$?
    [ $status -eq 1 ] || fail "$command $file --version $version gave status $status"
    grep -Eqx "korvane schematic: $dir/$file: $message" "$dir/err" || fail "$command $file: $(cat "$dir/err")"
    [ "$(wc -l < "$dir/err")" -eq 1 ] || fail "$command $file said more: $(cat "$dir/err")"
    [ ! -e "$dir/out" ] || fail "$command $file wrote a file"
    if [ $command = info ]; then
      grep -q '^module "' "$dir/out.txt" || fail "info $file printed no tree: $(cat "$dir/out.txt")"
    else
      [ ! -s "$dir/out.txt" ] || fail "resave $file printed $(cat "$dir/out.txt")"
    fi
  done
done <<'TABLE'
example.kvs|1|[0-9]+ bytes after the top module were not read
one_after|86|1 byte after the top module was not read
many_after|86|300 bytes after the top module were not read
packed_after|86|300 bytes after the schematic archive were not read
TABLE

# Whole files are read to their end: a design from a pipe reads as from its file. A file larger than the program can
# hold (4 GiB and the design, sparse) is refused, naming it and its size, never cut to its first bytes; resave writes
# nothing.
cat "$dir/top" | "$tool" schematic info /dev/stdin > "$dir/out.txt" 2> "$dir/err" ||
  fail "info from a pipe: $(cat "$dir/err")"
grep -q 'link \[0\].out0 -> \[1\].in0' "$dir/out.txt" || fail "info from a pipe: $(cat "$dir/out.txt")"
cp "$dir/top" "$dir/huge"
huge_size=$((4 * 1024 * 1024 * 1024 + $(stat -c %s "$dir/top")))
truncate -s "$huge_size" "$dir/huge"
for command in info resave; do
  # shellcheck disable=SC2046
  "$tool" schematic $command "$dir/huge" $( [ $command = resave ] && echo "$dir/out") > "$dir/out.txt" 2> "$dir/err"
  status=$?
  [ $status -eq 1 ] || fail "$command of 4 GiB and a design gave status $status"
  refusal="korvane schematic: cannot read \"$dir/huge\": it holds $huge_size bytes, more than this program can hold"
  [ "$(cat "$dir/err")" = "$refusal" ] ||
    fail "$command of 4 GiB and a design: $(cat "$dir/err")"
  [ ! -e "$dir/out" ] || fail "$command of 4 GiB and a design wrote a file"
done
rm -f "$dir/huge"

# An endless device that cannot begin a design (/dev/zero: no pictures, then a record of type 0) is refused within
# its first bytes by every command that reads a schematic, never read on to the most the program can hold.
for command in "schematic info" "schematic resave" "archive unpack" "archive pack"; do
  # shellcheck disable=SC2046
  timeout 60 "$tool" $command /dev/zero $( [ "$command" != "schematic info" ] && echo "$dir/out") > /dev/null \
      2> "$dir/err"
  status=$?
  [ $status -eq 1 ] || fail "$command /dev/zero gave status $status"
  refusal="not a schematic: neither a schematic archive nor a schematic stream (the record after its bitmap store"
  refusal="$refusal has type id 0, not a module's 1)"
  grep -qxF "korvane ${command%% *}: $refusal" "$dir/err" ||
    fail "$command /dev/zero: $(cat "$dir/err")"
  [ ! -e "$dir/out" ] || fail "$command /dev/zero wrote a file"
done

# A module record that announces one component and ends there: the count agrees with its noun.
{ head -c 24 "$dir/top"; printf '\x01'; } > "$dir/one_component"
"$tool" schematic info "$dir/one_component" > /dev/null 2> "$dir/err"
status=$?
[ $status -eq 1 ] || fail "one component announced gave status $status"
grep -qF "Schematic Load: 1 component announced, the stream ends before" "$dir/err" || fail "one component: $(cat "$dir/err")"

# Type 14 ("Test") has a type record but no class: the load stops at it.
schematic '\x0e' > "$dir/unknown"
"$tool" schematic resave "$dir/unknown" "$dir/out" > /dev/null 2> "$dir/err"
status=$?
[ $status -eq 1 ] || fail "unknown type gave status $status"
grep -q "Schematic Load: Type not found" "$dir/err" || fail "no type message: $(cat "$dir/err")"
[ ! -e "$dir/out" ] || fail "a file was written for a schematic that did not load"

# A folder where a file is expected: a plain message naming it, for every command that reads a file.
mkdir "$dir/folder"
for command in "schematic info" "schematic resave" "archive pack" "archive unpack" "asm" "code translate"; do
    # shellcheck disable=SC2086
    "$tool" $command "$dir/folder" $( [ "$command" = "schematic resave" ] || [ "${command%% *}" = archive ] && echo "$dir/out") \
        > /dev/null 2> "$dir/err"
    status=$?
    [ $status -eq 1 ] || fail "$command on a folder gave status $status"
    grep -qF "cannot open \"$dir/folder\": it is a folder, not a file" "$dir/err" || fail "$command on a folder: $(cat "$dir/err")"
done

# A file that is no schematic, plain or packed (tests/data/archives/text.packed: lines of text in a compressed
# archive), is said to be none by every command that loads a schematic (the editor before it needs a display), and
# nothing is written.
printf 'lorem ipsum dolor sit amet\n' > "$dir/notes.txt"
cp "$(dirname "$0")/../data/archives/text.packed" "$dir/notes.kvs" || fail "no packed text"
for file in notes.txt notes.kvs; do
  for command in "schematic info" "schematic resave" "edit" "panel" "export" "play"; do
    # shellcheck disable=SC2086
    DISPLAY= "$tool" $command "$dir/$file" $(case $command in "schematic resave"|export) echo "$dir/out" ;; esac) \
        > /dev/null 2> "$dir/err"
    status=$?
    [ $status -eq 1 ] || fail "$command $file gave status $status"
    grep -q "^korvane ${command%% *}: .*not a schematic: " "$dir/err" || fail "$command $file: $(cat "$dir/err")"
    [ "$(wc -l < "$dir/err")" -eq 1 ] || fail "$command $file said more: $(cat "$dir/err")"
    [ ! -e "$dir/out" ] || fail "$command $file wrote a file"
    grep -qF "(its first four bytes give a picture count of " "$dir/err" || fail "$file: no cause: $(cat "$dir/err")"
  done
done

"$tool" schematic info > /dev/null 2>&1
[ $? -eq 2 ] || fail "missing argument is not a usage error"
"$tool" bogus > /dev/null 2> "$dir/err"
[ $? -eq 2 ] || fail "an unknown command is not a usage error"
[ "$(head -n 1 "$dir/err")" = 'korvane: unknown command "bogus"' ] || fail "unknown command: $(cat "$dir/err")"
grep -q "^usage: korvane COMMAND" "$dir/err" || fail "no usage after the unknown command"
echo "ok"
