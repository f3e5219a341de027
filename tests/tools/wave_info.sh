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
"$tool" wave info "$dir/u8.wav" | grep -qx 'Wave File: status 4'
# A vawt table of 2 waves of 3 values.
printf 'vawt\x03\x00\x00\x00\x02\x00\x00\x00' > "$dir/t.vawt"
head -c 24 /dev/zero >> "$dir/t.vawt"
"$tool" wave info "$dir/t.vawt" | grep -qx 'wave size 3, wave count 2, values 6'
printf 'not a wave' > "$dir/x.txt"
for bad in "$dir/x.txt" "$dir/missing.wav"; do
    if "$tool" wave info "$bad" 2>"$dir/err"; then
        echo "korvane wave info $bad should fail" >&2
        exit 1
    fi
    grep -q 'neither a readable RIFF WAVE file nor a vawt wave table' "$dir/err"
done
