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

# Where a text stops, and why: a word that begins no statement, a statement without its ";" (the README's example
# as a user may type it), operands no form takes, an indexed variable read before its declaration.
stops() { # TEXT LINE
  printf '%b' "$1" > "$dir/bad.asm"
  "$tool" asm "$dir/bad.asm" > "$dir/out2"
  status=$?
  [ $status -eq 1 ] || fail "stopped text gave status $status"
  grep -qxF "$2" "$dir/out2" || fail "no stop line '$2': $(grep stopped "$dir/out2")"
}
stops 'fld1;\nfrobnicate xmm0;\nfsin;\n' \
  'stopped at line 2 ("frobnicate" begins no instruction or declaration): frobnicate xmm0;'
stops 'movaps xmm0,in0\n' 'stopped at line 1 (the text ends without the ";" that ends a statement): movaps xmm0,in0'
stops 'fld1; movaps xmm0,7;\n' 'stopped at line 1 (no form of "movaps" takes what follows it): movaps xmm0,7;'
stops 'fld1;\nfld t[eax];\nfloat t[4];\n' 'stopped at line 2 ("t" is not declared before it): fld t[eax];'

"$tool" asm "$dir/missing.asm" 2> "$dir/err"
[ $? -eq 1 ] || fail "missing file"
echo "ok"
