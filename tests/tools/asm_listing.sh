#!/usr/bin/env bash
# korvane asm prints a text's listing with its bytes per stage; a text that stops early says where, with status 1.
set -u
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

printf 'polyin in0; streamout out0;\nfloat half=0.5;\nlp: movaps xmm0,in0; mulps xmm0,half;\nmovaps out0,xmm0; jnz lp;\nstage 0; fld1;\n' > "$dir/good.asm"
"$tool" asm "$dir/good.asm" > "$dir/out" || fail "asm gave status $?"
grep -q "^type=5 name=in0$" "$dir/out" || fail "no input line"
grep -q "^000--0F 28 85 00 00 00 00 0F 59 85 $" "$dir/out" || fail "no stage 1 bytes"
grep -q "^stage 1: 27$" "$dir/out" || fail "stage 1 size"
grep -q "^stage 0: 2$" "$dir/out" || fail "stage 0 size"
grep -q "^lp=0$" "$dir/out" || fail "no label"
grep -q "^mulps xmm0,dword ptr \[ebp+0\]$" "$dir/out" || fail "no decoded stage 1 instruction"
grep -q "^jnz -27$" "$dir/out" || fail "no decoded jump"

printf 'fld1;\nfrobnicate xmm0;\nfsin;\n' > "$dir/bad.asm"
"$tool" asm "$dir/bad.asm" > "$dir/out2"
status=$?
[ $status -eq 1 ] || fail "stopped text gave status $status"
grep -q "^stopped at line 2: frobnicate xmm0;$" "$dir/out2" || fail "no stop line: $(cat "$dir/out2")"

"$tool" asm "$dir/missing.asm" 2> "$dir/err"
[ $? -eq 1 ] || fail "missing file"
echo "ok"
