#!/usr/bin/env bash
# korvane panel --png: each example's front panel rendered without a display matches the stored picture; the zoom
# scales the picture, within the zooms a view keeps (from --zoom or the "Default Zoom" setting); a picture too large
# to allocate is said to be so; a schematic without a front panel and wrong arguments fail with a clear error. A
# picture that cannot be written (into a folder, a missing folder, over a file its user may not write) is refused
# with the reason, in the words schematic resave gives for the same place, and nothing is written.
#   panel_tool.sh TOOL SOURCE_DIR
set -u
tool=$1
source=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# Fontconfig keeps its caches until the process ends; a sanitizer build would report them as leaks.
printf 'leak:libfontconfig.so\n' > "$dir/lsan"
export LSAN_OPTIONS="suppressions=$dir/lsan${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# The width and height in a PNG file's header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 " x " $7 * 256 + $8 }'; }

"$tool" panel "$source/examples/front_panel.kvs" --png "$dir/panel.png" || fail "panel --png"
cmp "$source/tests/data/panels/front_panel.png" "$dir/panel.png" || fail "the picture differs"
[ "$(png_size "$dir/panel.png")" = "96 x 80" ] || fail "size $(png_size "$dir/panel.png")"

"$tool" panel "$source/examples/knob.kvs" --png "$dir/knob.png" || fail "panel knob --png"
cmp "$source/tests/data/panels/knob.png" "$dir/knob.png" || fail "the knob picture differs"

"$tool" panel "$source/examples/picture_panel.kvs" --png "$dir/picture.png" || fail "panel picture --png"
cmp "$source/tests/data/panels/picture_panel.png" "$dir/picture.png" || fail "the picture panel differs"
[ "$(png_size "$dir/picture.png")" = "96 x 64" ] || fail "picture panel size $(png_size "$dir/picture.png")"

"$tool" panel "$source/examples/lists.kvs" --png "$dir/lists.png" || fail "panel lists --png"
cmp "$source/tests/data/panels/lists.png" "$dir/lists.png" || fail "the list controls panel differs"

"$tool" panel "$source/examples/front_panel.kvs" --zoom 20 --png "$dir/big.png" || fail "panel --zoom 20"
[ "$(png_size "$dir/big.png")" = "240 x 200" ] || fail "zoomed size $(png_size "$dir/big.png")"

# A zoom is one a view keeps, 1 to 1000 pixels per grid unit: anything else is refused with the reason (status 2).
while IFS='|' read -r zoom reason; do
  "$tool" panel "$source/examples/front_panel.kvs" --zoom "$zoom" --png "$dir/refused.png" > /dev/null 2> "$dir/err"
  status=$?
  [ $status -eq 2 ] || fail "--zoom $zoom gave status $status"
  [ "$(head -n 1 "$dir/err")" = "korvane panel: $reason" ] || fail "--zoom $zoom: $(cat "$dir/err")"
  [ ! -e "$dir/refused.png" ] || fail "--zoom $zoom wrote a picture"
done <<'TABLE'
1001|--zoom takes 1 to 1000 pixels per grid unit, not 1001
1e30|--zoom takes 1 to 1000 pixels per grid unit, not 1e30
0|--zoom takes 1 to 1000 pixels per grid unit, not 0
0.5|--zoom takes 1 to 1000 pixels per grid unit, not 0.5
-2|--zoom takes 1 to 1000 pixels per grid unit, not -2
inf|"inf" is not a number for --zoom
20px|"20px" is not a number for --zoom
TABLE
# The largest zoom makes a picture too large to allocate for this panel: said so, not that the panel has no area.
"$tool" panel "$source/examples/front_panel.kvs" --zoom 1000 --png "$dir/huge.png" > /dev/null 2> "$dir/err"
[ $? -eq 1 ] || fail "--zoom 1000 did not fail with 1"
[ "$(cat "$dir/err")" = "korvane panel: the picture, 12000 x 10000 pixels at zoom 1000, is too large to allocate; a smaller --zoom makes it smaller" ] ||
  fail "--zoom 1000: $(cat "$dir/err")"
[ ! -e "$dir/huge.png" ] || fail "--zoom 1000 wrote a picture"

# The picture's zoom is the "Default Zoom" setting (8 above), kept as a view keeps any zoom: NaN, 0 and a negative
# one give 1 pixel per grid unit, a huge one 1000 (8-byte doubles in the user's settings).
config="$dir/config"
mkdir -p "$config"
while IFS='|' read -r name bytes expected; do
  printf '[Software\\Velmora\\Korvane]\n"Default Zoom"=hex:%s\n' "$bytes" > "$config/HKEY_CURRENT_USER.ini"
  rm -f "$dir/default.png"
  KORVANE_CONFIG_DIR="$config" "$tool" panel "$source/examples/front_panel.kvs" --png "$dir/default.png" \
    > /dev/null 2> "$dir/err"
  status=$?
  if [ "$expected" = huge ]; then
    [ $status -eq 1 ] || fail "Default Zoom $name gave status $status"
    grep -qxF "korvane panel: the picture, 12000 x 10000 pixels at zoom 1000, is too large to allocate; a smaller --zoom makes it smaller" \
      "$dir/err" || fail "Default Zoom $name: $(cat "$dir/err")"
  else
    [ $status -eq 0 ] || fail "Default Zoom $name gave status $status: $(cat "$dir/err")"
    [ "$(png_size "$dir/default.png")" = "$expected" ] || fail "Default Zoom $name: size $(png_size "$dir/default.png")"
  fi
done <<'TABLE'
NaN|00,00,00,00,00,00,f8,7f|12 x 10
0|00,00,00,00,00,00,00,00|12 x 10
-3|00,00,00,00,00,00,08,c0|12 x 10
2|00,00,00,00,00,00,00,40|24 x 20
1e30|ea,8c,a0,39,59,3e,29,46|huge
TABLE

"$tool" panel "$source/tests/data/schematics/float_through.kvs" --png "$dir/none.png" 2> "$dir/err"
[ $? -eq 1 ] || fail "a schematic without a panel did not fail with 1"
grep -q "has no front panel" "$dir/err" || fail "no message: $(cat "$dir/err")"

"$tool" panel --properties "$source/examples/front_panel.kvs" --png "$dir/p.png" 2> "$dir/err"
[ $? -eq 1 ] || fail "--properties without a properties panel did not fail with 1"
grep -q "has no properties panel" "$dir/err" || fail "no message: $(cat "$dir/err")"

# Where the picture cannot be written; the read-only file belongs to the user nobody, who runs both commands there.
chmod 755 "$dir"
mkdir -p "$dir/folder.png" "$dir/nobody/config"
printf 'read only' > "$dir/nobody/read-only.png"
chmod 444 "$dir/nobody/read-only.png"
cp "$source/examples/front_panel.kvs" "$dir/nobody/panel.kvs"
chown -R nobody:nogroup "$dir/nobody"
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups env KORVANE_CONFIG_DIR="$dir/nobody/config" "$@"; }
plain() { "$@"; }
while IFS='|' read -r who target; do
  runner=plain
  [ "$who" = nobody ] && runner=as_nobody
  $runner "$tool" panel "$dir/nobody/panel.kvs" --png "$dir/$target" > /dev/null 2> "$dir/err"
  status=$?
  [ $status -eq 1 ] || fail "panel --png $target gave status $status"
  $runner "$tool" schematic resave "$dir/nobody/panel.kvs" "$dir/$target" > /dev/null 2> "$dir/resave_err"
  said=$(sed -n 's/^korvane panel: //p' "$dir/err")
  [ -n "$said" ] && [ "$said" = "$(sed -n 's/^korvane schematic: //p' "$dir/resave_err")" ] ||
    fail "panel --png $target: $(cat "$dir/err") (resave: $(cat "$dir/resave_err"))"
  grep -qF "\"$dir/$target\": " "$dir/err" || fail "panel --png $target gave no reason: $(cat "$dir/err")"
done <<'TABLE'
root|folder.png
root|missing/panel.png
nobody|nobody/read-only.png
TABLE
[ -z "$(ls -A "$dir/folder.png")" ] || fail "a file was written into the folder"
[ ! -e "$dir/missing" ] || fail "the missing folder was made"
[ "$(cat "$dir/nobody/read-only.png")" = "read only" ] || fail "the read-only file was written"

"$tool" panel "$source/examples/front_panel.kvs" --zoom 2>/dev/null
[ $? -eq 2 ] || fail "a missing zoom value did not fail with 2"
"$tool" panel "$source/examples/front_panel.kvs" --size 3 2>/dev/null
[ $? -eq 2 ] || fail "an unknown option did not fail with 2"
echo "panel: ok"
