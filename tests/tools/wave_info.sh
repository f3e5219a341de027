#!/bin/bash
# korvane wave info on a wave file, a vawt wave table, an 8-bit file and a file that is neither (written by hand).
set -eu
tool="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
# RIFF WAVE, 16-bit stereo at 8000 Hz, three frames.
printf 'RIFF\x30\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x02\x00\x40\x1f\x00\x00\x00\x7d\x00\x00\x04\x00\x10\x00data\x0c\x00\x00\x00\x01\x00\x02\x00\x03\x00\x04\x00\x05\x00\x06\x00' > "$dir/s.wav"
out="$("$tool" wave info "$dir/s.wav")"
printf '%s\n' "$out"
printf '%s\n' "$out" | grep -qx 'format tag 1, channels 2, samples per second 8000, average bytes per second 32000, block align 4, bits per sample 16, extra size 0'
printf '%s\n' "$out" | grep -qx 'data size 12 bytes'
printf '%s\n' "$out" | grep -qx 'Wave File: status 2, rate 8000, channels 2, samples per channel 3'
# The same header declaring 8 bits per sample.
printf 'RIFF\x30\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x02\x00\x40\x1f\x00\x00\x00\x7d\x00\x00\x04\x00\x08\x00data\x0c\x00\x00\x00\x01\x00\x02\x00\x03\x00\x04\x00\x05\x00\x06\x00' > "$dir/u8.wav"
"$tool" wave info "$dir/u8.wav" | grep -qx 'Wave File: status 4 (refused: 8 bits per sample; Wave File reads 16 and 24)'
# One 32-bit float frame (format tag 3).
printf 'RIFF\x28\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x03\x00\x01\x00\x40\x1f\x00\x00\x00\x7d\x00\x00\x04\x00\x20\x00data\x04\x00\x00\x00\x00\x00\x80\x3f' > "$dir/f32.wav"
"$tool" wave info "$dir/f32.wav" | grep -qx 'Wave File: status 4 (refused: 32 bits per sample; Wave File reads 16 and 24)'
# The first file cut after two of its three frames: the data chunk still declares 12 bytes.
head -c 52 "$dir/s.wav" > "$dir/short.wav"
out="$("$tool" wave info "$dir/short.wav")"
printf '%s\n' "$out" | grep -qx 'data size 8 bytes (truncated: the "data" chunk declares 12, the file ends early)'
printf '%s\n' "$out" | grep -qx 'Wave File: status 2, rate 8000, channels 2, samples per channel 2'
# A vawt table of 2 waves of 3 values.
printf 'vawt\x03\x00\x00\x00\x02\x00\x00\x00' > "$dir/t.vawt"
head -c 24 /dev/zero >> "$dir/t.vawt"
"$tool" wave info "$dir/t.vawt" | grep -qx 'wave size 3, wave count 2, values 6'
printf 'not a wave' > "$dir/x.txt"
head -c 30 "$dir/s.wav" > "$dir/cut.wav"
# A "fmt " chunk of 14 bytes.
printf 'RIFF\x1a\x00\x00\x00WAVEfmt \x0e\x00\x00\x00\x01\x00\x02\x00\x40\x1f\x00\x00\x00\x7d\x00\x00\x04\x00' > "$dir/fmt14.wav"
# The format record of the first file, and no "data" chunk.
printf 'RIFF\x1c\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x02\x00\x40\x1f\x00\x00\x00\x7d\x00\x00\x04\x00\x10\x00' > "$dir/nodata.wav"
head -c 30 "$dir/t.vawt" > "$dir/cut.vawt"
# Negative fields, each followed by the values their product would ask for: size -1 and count -1, size -4 and
# count -2, size 3 and count -2 (0 values).
printf 'vawt\xff\xff\xff\xff\xff\xff\x00\x00' > "$dir/neg1.vawt"
head -c 4 /dev/zero >> "$dir/neg1.vawt"
printf 'vawt\xfc\xff\xff\xff\xfe\xff\x00\x00' > "$dir/neg4.vawt"
head -c 32 /dev/zero >> "$dir/neg4.vawt"
printf 'vawt\x03\x00\x00\x00\xfe\xff\x00\x00' > "$dir/negcount.vawt"
mkdir "$dir/folder.wav"
check() { # FILE EXPECTED-REASON
    if "$tool" wave info "$1" >/dev/null 2>"$dir/err"; then
        echo "korvane wave info $1 should fail" >&2
        exit 1
    fi
    grep -qF "korvane wave: $1 is neither a readable RIFF WAVE file nor a vawt wave table: $2" "$dir/err" || {
        echo "korvane wave info $1: $(cat "$dir/err")" >&2
        exit 1
    }
}
check "$dir/x.txt" 'it does not begin with a RIFF WAVE header'
check "$dir/missing.wav" "cannot open \"$dir/missing.wav\": No such file or directory"
check "$dir/folder.wav" "cannot open \"$dir/folder.wav\": it is a folder, not a file"
check "$dir/cut.wav" 'its "fmt " chunk runs past the end of the file'
check "$dir/fmt14.wav" 'its "fmt " chunk holds 14 bytes, fewer than the 16 of a format record'
check "$dir/nodata.wav" 'it has no "data" chunk'
check "$dir/cut.vawt" 'it is truncated: 2 waves of 3 values need 24 bytes, the file holds 18'
check "$dir/neg1.vawt" 'its wave size -1 is negative'
check "$dir/neg4.vawt" 'its wave size -4 is negative'
check "$dir/negcount.vawt" 'its wave count -2 is negative'
echo ok
