#!/usr/bin/env bash
# Saving over a user's file never destroys it: with the file-size limit below what the new file needs (as a full
# disk would stop it), a resaved schematic (one that keeps a picture of noise, larger than the limit), a rendered WAV
# and an exported plug-in each fail with status 1 and a message that names the user's file (not a temporary named
# after it), the old file keeps its bytes and no temporary is left beside it. The tool is not killed by the limit's
# signal (SIGXFSZ, which would leave its temporary): it ignores it, and reports the write that failed.
set -u
tool=$1
examples=$2
noise_picture=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/export_settings.sh" "$work"
fail() { echo "FAIL: $*"; exit 1; }

# Runs the tool limited to files of $1 KiB, the limit's signal at its default action whatever this shell was given;
# prints what the tool says on standard error (through a pipe: a file would meet the limit too), and fails (on
# standard error, out of the caller's capture) unless the tool ends with status 1. The limit is never below 32 KiB:
# where i386 is emulated, the emulator writes the files it fakes under /proc (the memory map a sanitizer reads at
# start) to a file of its own, which the limit stops too.
limited() {
    local kib=$1
    shift
    ( ulimit -f "$kib"; exec env --default-signal=XFSZ "$tool" "$@" 2>&1 > /dev/null )
    local status=$?
    [ "$status" -eq 1 ] || fail "$1 under a limit of $kib KiB: status $status" >&2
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
err=$(limited 32 schematic resave "$noise_picture" "$work/design/mine.kvs") || exit 1
grep -qF "cannot write \"$work/design/mine.kvs\": " <<< "$err" || fail "resave said: $err"
kept "$work/design/mine.kvs" "$work/old.kvs"

cp "$work/old.wav" "$work/sound/take.wav"
err=$(limited 64 render "$work/poly-saw.so" "$work/sound/take.wav" --seconds 1 --notes 48:0:0.5) || exit 1
grep -qF "cannot write \"$work/sound/take.wav\": " <<< "$err" || fail "render said: $err"
kept "$work/sound/take.wav" "$work/old.wav"

cp "$work/poly-saw.so" "$work/plugins/mine.so"
err=$(limited 64 export "$examples/poly-saw.kvs" "$work/plugins/mine.so" --id PSaw) || exit 1
grep -qF "writing $work/plugins/mine.so failed" <<< "$err" || fail "export said: $err"
kept "$work/plugins/mine.so" "$work/poly-saw.so"
echo ok
