#!/usr/bin/env bash
# korvane panel --png: the example's front panel rendered without a display matches the stored picture; the zoom
# scales the picture; a schematic without a front panel and wrong arguments fail with a clear error.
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

"$tool" panel "$source/examples/front_panel.kvs" --zoom 20 --png "$dir/big.png" || fail "panel --zoom 20"
[ "$(png_size "$dir/big.png")" = "240 x 200" ] || fail "zoomed size $(png_size "$dir/big.png")"

"$tool" panel "$source/tests/data/schematics/float_through.kvs" --png "$dir/none.png" 2> "$dir/err"
[ $? -eq 1 ] || fail "a schematic without a panel did not fail with 1"
grep -q "has no front panel" "$dir/err" || fail "no message: $(cat "$dir/err")"

"$tool" panel --properties "$source/examples/front_panel.kvs" --png "$dir/p.png" 2> "$dir/err"
[ $? -eq 1 ] || fail "--properties without a properties panel did not fail with 1"
grep -q "has no properties panel" "$dir/err" || fail "no message: $(cat "$dir/err")"

"$tool" panel "$source/examples/front_panel.kvs" --zoom 2>/dev/null
[ $? -eq 2 ] || fail "a missing zoom value did not fail with 2"
"$tool" panel "$source/examples/front_panel.kvs" --size 3 2>/dev/null
[ $? -eq 2 ] || fail "an unknown option did not fail with 2"
echo "panel: ok"
