#!/usr/bin/env bash
# korvane code translate prints a Code program's assembly text (either index form), code asm its listing, and code
# colour each line's colour runs.
set -u
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

printf 'streamin in; streamout out; float t[4];\nout = in*0.5 + t[in];\n' > "$dir/prog.code"
"$tool" code translate "$dir/prog.code" > "$dir/sse2" || fail "translate gave status $?"
grep -q "^streamin in;streamout out;float temp=0.0;$" "$dir/sse2" || fail "no declarations: $(cat "$dir/sse2")"
grep -q "^mulps xmm0,F0P5000000000;$" "$dir/sse2" || fail "no product"
grep -q "^cvtps2dq xmm1,xmm1;$" "$dir/sse2" || fail "no SSE2 index conversion"
grep -q $'\r' "$dir/sse2" && fail "carriage returns on the terminal"
"$tool" code translate --no-sse2 "$dir/prog.code" > "$dir/x87" || fail "translate --no-sse2"
grep -q "^fistp arrayindex\[3\];$" "$dir/x87" || fail "no x87 index conversion"
grep -q "cvtps2dq" "$dir/x87" && fail "SSE2 form without SSE2"

"$tool" code asm "$dir/prog.code" > "$dir/listing" || fail "asm gave status $?"
grep -q "^type=39 name=in$" "$dir/listing" || fail "no input in the listing"
grep -q "^stage 1: [1-9][0-9]*$" "$dir/listing" || fail "no stage 1 bytes"

printf 'add eax,ebx;\nfrob;\n' > "$dir/text.asm"
"$tool" code colour --lang asm "$dir/text.asm" > "$dir/colours" || fail "colour gave status $?"
[ "$(sed -n 1p "$dir/colours")" = "1: 0-3 ff00ff 3-4 000000 4-7 0000ff 7-8 000000 8-11 0000ff 11-12 000000" ] ||
  fail "line 1: $(sed -n 1p "$dir/colours")"
[ "$(sed -n 2p "$dir/colours")" = "2: 0-5 000000" ] || fail "line 2: $(sed -n 2p "$dir/colours")"
printf 'floatin go;' > "$dir/text.ev"
[ "$("$tool" code colour --lang events "$dir/text.ev")" = "1: 0-7 ff00ff 7-8 000000 8-10 0000ff 10-11 000000" ] ||
  fail "events colours"
"$tool" code colour --lang basic "$dir/text.ev" 2> /dev/null
[ $? -eq 2 ] || fail "unknown language"
"$tool" code translate "$dir/missing.code" 2> /dev/null
[ $? -eq 1 ] || fail "missing file"
echo "ok"
