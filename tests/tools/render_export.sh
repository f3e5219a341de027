#!/usr/bin/env bash
# The bundled example is what its code writes; exported as a plug-in it renders sound through the command-line host,
# as does a plug-in from the system's packages; bad arguments and a file that is no plug-in fail cleanly.
set -euo pipefail
tool=$1
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

$tool example poly-saw "$work/poly-saw.kvs" > /dev/null
cmp "$work/poly-saw.kvs" "$examples/poly-saw.kvs"

$tool export "$examples/poly-saw.kvs" "$work/poly-saw.so" --id PSaw --vendor Korvane > "$work/export.txt"
grep -q 'Exported "Poly Saw"' "$work/export.txt"
$tool render "$work/poly-saw.so" "$work/poly-saw.wav" --notes 48:0:0.5,55:0.25:0.5:90 --seconds 1 > "$work/render.txt"
grep -q '"Poly Saw" by "Korvane", instrument, id 0x50536177, 0 inputs, 2 outputs, 2 programs' "$work/render.txt"
peak=$(sed -n 's/.*peak \([0-9.]*\),.*/\1/p' "$work/render.txt")
awk -v p="$peak" 'BEGIN { exit !(p > 0.05) }'
# 1 s of two float channels behind the 58 header bytes.
test "$(stat -c %s "$work/poly-saw.wav")" -eq $((58 + 44100 * 2 * 4))

$tool render /usr/lib/vst/Kars-vst.so "$work/kars.wav" --notes 60:0:0.25 --seconds 0.5 > "$work/kars.txt"
peak=$(sed -n 's/.*peak \([0-9.]*\),.*/\1/p' "$work/kars.txt")
awk -v p="$peak" 'BEGIN { exit !(p > 0.01) }'

if $tool render "$work/poly-saw.kvs" "$work/x.wav" 2> "$work/err.txt"; then exit 1; fi
grep -q "cannot load" "$work/err.txt"
if $tool render "$work/poly-saw.so" "$work/x.wav" --notes 200:0:1 2> "$work/err.txt"; then exit 1; fi
grep -q "out of range" "$work/err.txt"
echo ok
