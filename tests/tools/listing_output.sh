#!/usr/bin/env bash
# What a listing command prints reaches standard output, or the command fails saying so: each of schematic info,
# asm, code translate, wave info and plugin info, into /dev/full and with standard output closed, ends with status 1
# and "cannot write standard output" with the reason on standard error. Into a file, each lists with status 0. A
# save to /dev/stdout closed fails.
set -u
tool=$1
plugins=$2
examples=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export KORVANE_CONFIG_DIR="$dir/config"
fail() { echo "FAIL: $*"; exit 1; }

printf 'polyin in0; streamout out0;\nfloat half=0.5;\nlp: movaps xmm0,in0; mulps xmm0,half;\nmovaps out0,xmm0; jnz lp;\n' \
  > "$dir/text.asm"
printf 'streamin in; streamout out; float t[4];\nout = in*0.5 + t[in];\n' > "$dir/prog.code"
# RIFF WAVE, 16-bit stereo at 8000 Hz, three frames.
printf 'RIFF\x30\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x02\x00\x40\x1f\x00\x00\x00\x7d\x00\x00\x04\x00\x10\x00data\x0c\x00\x00\x00\x01\x00\x02\x00\x03\x00\x04\x00\x05\x00\x06\x00' \
  > "$dir/s.wav"

while IFS='|' read -r name command; do
  # shellcheck disable=SC2086
  set -- $command
  "$tool" "$@" > "$dir/listing" 2> "$dir/err" || fail "$name into a file: status $?: $(cat "$dir/err")"
  [ -s "$dir/listing" ] || fail "$name listed nothing"
  for output in full closed; do
    if [ "$output" = full ]; then
      "$tool" "$@" > /dev/full 2> "$dir/err"
    else
      "$tool" "$@" >&- 2> "$dir/err"
    fi
    status=$?
    [ "$status" -eq 1 ] || fail "$name with standard output $output: status $status: $(cat "$dir/err")"
    reason="No space left on device"
    [ "$output" = full ] || reason="Bad file descriptor"
    expected="korvane ${1}: cannot write standard output: $reason"
    grep -qxF "$expected" "$dir/err" || fail "$name with standard output $output said: $(cat "$dir/err")"
  done
done <<TABLE
schematic info|schematic info $examples/poly-saw.kvs
asm|asm $dir/text.asm
code translate|code translate $dir/prog.code
wave info|wave info $dir/s.wav
plugin info|plugin info $plugins/faulty.so
TABLE

# A save to /dev/stdout with standard output closed has nowhere to go: it fails, and nothing takes the design.
"$tool" schematic resave "$examples/poly-saw.kvs" /dev/stdout >&- 2> "$dir/err"
status=$?
[ "$status" -eq 1 ] || fail "a resave to /dev/stdout closed: status $status: $(cat "$dir/err")"
echo ok
