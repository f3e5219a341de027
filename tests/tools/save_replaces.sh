#!/usr/bin/env bash
# Saving over a user's file never destroys it: with the file-size limit below what the new file needs (as a full
# disk would stop it), a resaved schematic, a rendered WAV and an exported plug-in each fail with a message and a
# non-zero status, the old file keeps its bytes and no temporary is left beside it.
set -u
tool=$1
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export KORVANE_CONFIG_DIR="$work/config"
printf 'leak:libfontconfig.so\n' > "$work/lsan"
export LSAN_OPTIONS="suppressions=$work/lsan${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fail() { echo "FAIL: $*"; exit 1; }

# Runs the tool limited to files of $1 KiB, the limit's signal ignored so that the write fails with an error.
limited() {
    local kib=$1
    shift
    ( ulimit -f "$kib"; trap '' XFSZ; "$tool" "$@" )
}

# The old file keeps its bytes and stands alone in its folder.
kept() {
    local file=$1 old=$2
    cmp -s "$file" "$old" || fail "$file was changed"
    [ "$(ls -A "$(dirname "$file")")" = "$(basename "$file")" ] || fail "left beside $file: $(ls -A "$(dirname "$file")")"
}

mkdir -p "$work/design" "$work/sound" "$work/plugins"
"$tool" export "$examples/poly-saw.kvs" "$work/poly-saw.so" --id PSaw > /dev/null || fail "export"
"$tool" render "$work/poly-saw.so" "$work/old.wav" --seconds 0.01 --notes 48:0:0.01 > /dev/null || fail "render"

printf 'the user'"'"'s own schematic' > "$work/old.kvs"
cp "$work/old.kvs" "$work/design/mine.kvs"
limited 0 schematic resave "$examples/poly-saw.kvs" "$work/design/mine.kvs" 2> "$work/err" && fail "resave succeeded"
grep -q 'mine.kvs' "$work/err" || fail "resave said: $(cat "$work/err")"
kept "$work/design/mine.kvs" "$work/old.kvs"

cp "$work/old.wav" "$work/sound/take.wav"
limited 64 render "$work/poly-saw.so" "$work/sound/take.wav" --seconds 1 --notes 48:0:0.5 > /dev/null 2> "$work/err" &&
    fail "render succeeded"
grep -q 'take.wav' "$work/err" || fail "render said: $(cat "$work/err")"
kept "$work/sound/take.wav" "$work/old.wav"

cp "$work/poly-saw.so" "$work/plugins/mine.so"
limited 64 export "$examples/poly-saw.kvs" "$work/plugins/mine.so" --id PSaw > "$work/out" 2>&1 && fail "export succeeded"
kept "$work/plugins/mine.so" "$work/poly-saw.so"
echo ok
