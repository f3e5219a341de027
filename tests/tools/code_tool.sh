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

# A whole program says nothing on standard error.
"$tool" code translate "$dir/prog.code" > /dev/null 2> "$dir/err" || fail "whole program"
[ -s "$dir/err" ] && fail "a whole program reported: $(cat "$dir/err")"

# Where a translation stops: the text before the stop on standard output, the line on standard error, status 1.
stops() { # NAME SOURCE LINE
  printf '%b' "$2" > "$dir/stop.code"
  for command in translate asm; do
    "$tool" code $command "$dir/stop.code" > "$dir/out" 2> "$dir/err"
    status=$?
    [ $status -eq 1 ] || fail "$1 ($command): status $status"
    [ "$(cat "$dir/err")" = "stopped at line $3" ] || fail "$1 ($command): '$(cat "$dir/err")'"
  done
  "$tool" code translate "$dir/stop.code" 2> /dev/null
}
text=$(stops typo 'streamout out;\nout = 1;\noot = 2;\n' 3)
[ "$(printf '%s\n' "$text" | grep -c '^movaps out,xmm0;$')" = 1 ] || fail "typo: the statement before is lost: $text"
text=$(stops "literal beyond the float range" 'streamout out;\nout = 1;\nout = 1e39;\n' 3)
[ "$(printf '%s\n' "$text" | grep -c '^movaps out,xmm0;$')" = 1 ] || fail "1e39: the statement before is lost: $text"
printf '%s\n' "$text" | grep -q 'inf' && fail "1e39 written as inf: $text"
text=$(stops "count above 2^31-1" 'streamout out;\nout = 1;\nfloat b[4000000000];\n' 3)
printf '%s\n' "$text" | grep -q '\-' && fail "a negative count: $text"
# Counts the assembler declares no array of (0, and above the largest array) stop at their declaration.
for count in 0 134217728; do
  text=$(stops "count $count" "streamin a;\nfloat b[$count];\nstreamout out;\n" 2)
  [ "$text" = "streamin a;" ] || fail "count $count: $text"
done
stops "declaration after a statement" 'float x;\nx = 1;\nfloat y;\n' 3 > /dev/null
stops "nine registers" 'streamin a; streamout out;\nout = a*a+(a*a+(a*a+(a*a+(a*a+(a*a+(a*a+(a*a+a*a)))))));\n' 2 > /dev/null

# Nesting without end stops the translation and both colourings without a crash.
levels=200000
opens=$(head -c $levels /dev/zero | tr '\0' '(')
closes=$(head -c $levels /dev/zero | tr '\0' ')')
deep=${opens}a$closes
printf 'streamin a; streamout out;\nout = a;\nout = %s;\n' "$deep" > "$dir/deep.code"
stops nesting "$(cat "$dir/deep.code")" 3 > "$dir/out"
grep -q '^movaps out,xmm0;$' "$dir/out" || fail "nesting: the statement before is lost"
"$tool" code colour --lang code "$dir/deep.code" > "$dir/colours" || fail "code colouring of deep nesting: $?"
[ "$(sed -n 2p "$dir/colours")" = "2: 0-3 0000ff 3-4 000000 4-5 ff00ff 5-6 000000 6-7 0000ff 7-8 ff00ff" ] ||
  fail "deep code colours: $(sed -n 2p "$dir/colours")"
printf 'floatin go;\ngo.trigger(){ x = %s1%s; }\n' "$opens" "$closes" > "$dir/deep.ev"
"$tool" code colour --lang events "$dir/deep.ev" > "$dir/colours" || fail "events colouring of deep nesting: $?"
[ "$(sed -n 1p "$dir/colours")" = "1: 0-7 ff00ff 7-8 000000 8-10 0000ff 10-11 000000" ] || fail "deep events colours"
echo "ok"
