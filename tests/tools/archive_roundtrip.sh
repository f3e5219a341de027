#!/usr/bin/env bash
# korvane archive pack/unpack give back the same bytes, compressed and plain; a damaged archive fails with status 1,
# and a file that is no schematic in either form is refused with the reason; pack refuses, with the same reason, to
# write what unpack would refuse. Bytes after a compressed archive, a second entry in it, a second archive before it,
# bytes its directory does not account for, and an archive that unpacks to more than the program can hold, are
# refused and nothing is written; the editor, panel, export, play, an exported plug-in and an exported application
# refuse the same.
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

# Bytes after a compressed archive are refused as after a plain stream, and nothing is written.
{ cat "$dir/packed"; for i in $(seq 1 30); do printf '0123456789'; done; } > "$dir/packed_after"
"$tool" archive unpack "$dir/packed_after" "$dir/after.out" 2> "$dir/err"
status=$?
[ $status -eq 1 ] || fail "unpack with bytes after the archive: status $status"
[ "$(cat "$dir/err")" = "korvane archive: $dir/packed_after: 300 bytes after the schematic archive were not read" ] ||
  fail "unpack with bytes after the archive: $(cat "$dir/err")"
[ ! -e "$dir/after.out" ] || fail "unpack with bytes after the archive: a file was written"

# An archive whose schematic unpacks to 1.5 GB, more than the program can hold (the example with a picture of 1.5 GB
# of zeros before its module): refused, naming the file and the size, and nothing is written. gzip deflates the
# stream; the zip of one entry "schematic.kvs" around it is scrambled as the archive is (each byte turned left by 3,
# 5, 2 and 7 bits in turn).
# Further entries after it, each a name and a gzip file, follow from the arguments. Bytes may be hidden in it, as
# the environment says: INSIDE bytes after each entry's compressed data, counted in its compressed size; BETWEEN
# bytes after the last entry, before the directory; and a directory that lists only the first LISTED entries.
zip_of_gzip='
  local $/;
  my @entries = (["schematic.kvs", scalar <STDIN>]);
  while (@ARGV) {
    my ($name, $file) = splice(@ARGV, 0, 2);
    open(my $in, "<", $file) or die "$file: $!";
    push @entries, [$name, scalar <$in>];
  }
  my ($inside, $between, $listed) = ($ENV{INSIDE} // 0, $ENV{BETWEEN} // 0, $ENV{LISTED} // scalar @entries);
  my ($locals, $central, $count) = ("", "", 0);
  for my $entry (@entries) {
    my ($name, $gz) = @$entry;
    my ($crc, $size) = unpack("VV", substr($gz, -8));
    my $data = substr($gz, 10, length($gz) - 18) . ("x" x $inside);
    if ($count < $listed) {
      $central .= pack("VvvvvvvVVVvvvvvVV", 0x02014b50, 20, 20, 0, 8, 0, 0, $crc, length($data), $size,
                       length($name), 0, 0, 0, 0, 0, length($locals)) . $name;
      $count++;
    }
    $locals .= pack("VvvvvvVVVvv", 0x04034b50, 20, 0, 8, 0, 0, $crc, length($data), $size, length($name), 0) . $name .
               $data;
  }
  $locals .= "x" x $between;
  my $zip = $locals . $central .
            pack("VvvvvVVv", 0x06054b50, 0, 0, $count, $count, length($central), length($locals), 0);
  my @turn = (3, 5, 2, 7);
  my $i = 0;
  print join("", map { my $r = $turn[$i++ % 4]; chr((($_ << $r) | ($_ >> (8 - $r))) & 255) } unpack("C*", $zip));'
# The way of making it holds: the stream made so unpacks to itself.
gzip -9 < "$dir/stream" | perl -e "$zip_of_gzip" > "$dir/made"
"$tool" archive unpack "$dir/made" "$dir/made.out" || fail "unpack of a made archive"
cmp -s "$dir/stream" "$dir/made.out" || fail "a made archive unpacks to other bytes"

# A compressed schematic is one archive from the file's first byte to its last, holding one entry: a second entry
# after the schematic (made as above, a text beside it), a second compressed schematic before it (two files
# joined, the first padded with zeros to a multiple of four bytes so that the second unscrambles), and bytes the
# archive's directory does not account for (an entry it does not list, or 100 bytes, between the schematic and the
# directory; 100 bytes after the compressed schematic inside its entry) are refused by each command that reads one,
# as bytes after it are, and nothing is written.
gzip -9 < "$dir/notes.txt" > "$dir/notes.gz"
gzip -9 < "$dir/stream" | perl -e "$zip_of_gzip" notes.txt "$dir/notes.gz" > "$dir/second_entry"
# joined FIRST SECOND OUT: the two compressed schematics joined.
joined() {
  local padded=$(( ($(stat -c %s "$1") + 3) / 4 * 4 ))
  { cat "$1"; head -c $((padded - $(stat -c %s "$1"))) /dev/zero; cat "$2"; } > "$3"
}
joined "$dir/packed" "$dir/packed" "$dir/joined"
padded=$(( ($(stat -c %s "$dir/packed") + 3) / 4 * 4 ))
gzip -9 < "$dir/stream" | LISTED=1 perl -e "$zip_of_gzip" notes.txt "$dir/notes.gz" > "$dir/hidden_entry"
# The hidden entry: its local record (30 bytes), its name and its deflated data (the gzip file without its 10 bytes
# of header and 8 of check sum and size).
hidden_entry=$((30 + 9 + $(stat -c %s "$dir/notes.gz") - 18))
gzip -9 < "$dir/stream" | BETWEEN=100 perl -e "$zip_of_gzip" > "$dir/hidden_bytes"
gzip -9 < "$dir/stream" | INSIDE=100 perl -e "$zip_of_gzip" > "$dir/inside_entry"
while IFS='|' read -r file message; do
  for command in "archive unpack" "schematic info" "schematic resave"; do
    # shellcheck disable=SC2046
    "$tool" $command "$dir/$file" $( [ "$command" != "schematic info" ] && echo "$dir/$file.out") > /dev/null \
      2> "$dir/err"
    status=$?
    [ $status -eq 1 ] || fail "$command of $file: status $status: $(cat "$dir/err")"
    [ "$(cat "$dir/err")" = "korvane ${command%% *}: $dir/$file: $message" ] ||
      fail "$command of $file: $(cat "$dir/err")"
    [ ! -e "$dir/$file.out" ] || fail "$command of $file: a file was written"
  done
done <<TABLE
second_entry|1 entry after the schematic in the schematic archive was not read
joined|$padded bytes before the schematic archive were not read
hidden_entry|$hidden_entry bytes between the schematic and the directory of the schematic archive were not read
hidden_bytes|100 bytes between the schematic and the directory of the schematic archive were not read
inside_entry|100 bytes after the compressed schematic in the schematic archive were not read
TABLE

# Every other command that reads a design refuses the same (a design with a front panel, which the panel would draw):
# the editor (before it needs a display), the front panel, the export and the player, each saying what was not read;
# the file stays and nothing is written.
examples=$(cd "$(dirname "$0")/../../examples" && pwd)
"$tool" archive unpack "$examples/front_panel.kvs" "$dir/panel_stream" || fail "unpack of the front panel example"
"$tool" archive pack "$dir/panel_stream" "$dir/panel_packed" || fail "pack of the front panel example"
joined "$dir/packed" "$dir/panel_packed" "$dir/panel_joined"
gzip -9 < "$dir/panel_stream" | INSIDE=100 perl -e "$zip_of_gzip" > "$dir/panel_inside"
source "$(dirname "$0")/export_settings.sh" "$dir"
while IFS='|' read -r file message; do
  cp "$dir/$file" "$dir/$file.kept"
  for command in "edit|" "panel|--png $dir/out.png" "export|$dir/out.so" "play|--seconds 0.1"; do
    rm -f "$dir/out.png" "$dir/out.so"
    # shellcheck disable=SC2086
    DISPLAY= timeout 120 "$tool" ${command%%|*} "$dir/$file" ${command#*|} > /dev/null 2> "$dir/err"
    status=$?
    [ $status -eq 1 ] || fail "${command/|/ } of $file: status $status: $(cat "$dir/err")"
    grep -qx "korvane ${command%%|*}: .*$message" "$dir/err" || fail "${command/|/ } of $file: $(cat "$dir/err")"
    [ "$(wc -l < "$dir/err")" -eq 1 ] || fail "${command/|/ } of $file said more: $(cat "$dir/err")"
    [ ! -e "$dir/out.png" ] && [ ! -e "$dir/out.so" ] || fail "${command/|/ } of $file: a file was written"
    cmp -s "$dir/$file" "$dir/$file.kept" || fail "${command/|/ } of $file: the file changed"
  done
done <<TABLE
panel_joined|$padded bytes before the schematic archive were not read
panel_inside|100 bytes after the compressed schematic in the schematic archive were not read
TABLE

# An exported plug-in and an exported application read their design from their package the same way: with their
# package entry (the last bytes before the package's directory of 27 bytes: the entry's offset and size, its name,
# the name's length, the count and "VMKV") made two compressed schematics joined, render refuses the plug-in and
# writes no WAV, and the application refuses to play, each saying what was not read.
# Four bytes of a number, least significant first.
le32() {
  printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24)))"
}
# joined_package IN OUT: the exported file with its entry joined to itself.
joined_package() {
  local size offset length
  size=$(stat -c %s "$1")
  offset=$(od -An -tu4 -j $((size - 27)) -N4 "$1" | tr -d ' ')
  length=$(od -An -tu4 -j $((size - 23)) -N4 "$1" | tr -d ' ')
  tail -c +$((offset + 1)) "$1" | head -c "$length" > "$dir/entry"
  joined "$dir/entry" "$dir/entry" "$dir/joined_entry"
  { head -c "$offset" "$1"; cat "$dir/joined_entry"; le32 "$offset"; le32 "$(stat -c %s "$dir/joined_entry")"
    tail -c 19 "$1"; } > "$2"
  chmod +x "$2"
  entry_padded=$(( (length + 3) / 4 * 4 ))
}
"$tool" export "$examples/poly-saw.kvs" "$dir/plug.so" --id PSaw > "$dir/export.txt" || fail "export of a plug-in"
grep -q ', compressed schematic$' "$dir/export.txt" || fail "the plug-in's schematic is not compressed"
joined_package "$dir/plug.so" "$dir/joined.so"
timeout 120 "$tool" render "$dir/joined.so" "$dir/out.wav" --seconds 0.2 > /dev/null 2> "$dir/err"
status=$?
[ $status -eq 1 ] || fail "render of a joined plug-in package: status $status: $(cat "$dir/err")"
grep -qF "$entry_padded bytes before the schematic archive were not read" "$dir/err" ||
  fail "render of a joined plug-in package: $(cat "$dir/err")"
[ ! -e "$dir/out.wav" ] || fail "render of a joined plug-in package wrote a WAV"
"$tool" export "$examples/lists.kvs" "$dir/app" --app > "$dir/export.txt" || fail "export of an application"
grep -q ', compressed schematic$' "$dir/export.txt" || fail "the application's schematic is not compressed"
joined_package "$dir/app" "$dir/joined_app"
DISPLAY= timeout 120 "$dir/joined_app" --seconds 0.1 > /dev/null 2> "$dir/err"
status=$?
[ $status -eq 1 ] || fail "a joined application package played: status $status: $(cat "$dir/err")"
grep -qF "$entry_padded bytes before the schematic archive were not read" "$dir/err" ||
  fail "a joined application package: $(cat "$dir/err")"

[ "$(od -An -tu4 -N4 "$dir/stream" | tr -d ' ')" = 0 ] || fail "the example holds pictures"
picture=1500000000
{ le32 1; le32 $picture; head -c $picture /dev/zero; tail -c +5 "$dir/stream"; } | gzip -9 | perl -e "$zip_of_gzip" \
  > "$dir/huge"
unpacked=$((8 + picture + $(stat -c %s "$dir/stream") - 4))
for command in "archive unpack" "schematic info" "schematic resave"; do
  # shellcheck disable=SC2046
  "$tool" $command "$dir/huge" $( [ "$command" != "schematic info" ] && echo "$dir/huge.out") > /dev/null 2> "$dir/err"
  status=$?
  [ $status -eq 1 ] || fail "$command of 1.5 GB unpacked: status $status: $(cat "$dir/err")"
  grep -qF "$dir/huge" "$dir/err" || fail "$command of 1.5 GB unpacked: the file is not named: $(cat "$dir/err")"
  grep -qF "it unpacks to $unpacked bytes, as its zip header says, more than this program can hold" "$dir/err" ||
    fail "$command of 1.5 GB unpacked: $(cat "$dir/err")"
  [ ! -e "$dir/huge.out" ] || fail "$command of 1.5 GB unpacked: a file was written"
done
echo "ok"
