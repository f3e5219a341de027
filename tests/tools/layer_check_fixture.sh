#!/usr/bin/env bash
# The layer check against a small made-up tree: a downward include passes, an upward one fails naming file and line,
# a listed exception passes, a stale exception and a folder outside the table fail; an upward include is caught in
# every form the compiler reads (angle brackets, paths relative to the including file, ".." inside a path) and in
# every kind of C++ file.
set -u
check=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

readme() {
  { printf '# X\n\n## Layout\n\n    low < mid < high\n\n| From | Includes | Why |\n|--|--|--|\n'
    printf '%s\n' "$@"
    printf '\n## Other\n\n    high < low\n'; } > "$dir/README.md"
}
mkdir -p "$dir/src/low" "$dir/src/mid" "$dir/src/high"
printf '#pragma once\n' > "$dir/src/low/A.h"
printf '#pragma once\n#include "low/A.h"\n' > "$dir/src/mid/B.h"
printf '#include "mid/B.h"\n#include <vector>\n#include "../low/A.h"\n#include <X11/Xlib.h>\n' > "$dir/src/high/C.cpp"

readme
bash "$check" "$dir/src" "$dir/README.md" > "$dir/out" || fail "downward includes rejected: $(cat "$dir/out")"

printf '#pragma once\n\n#include "high/C.cpp"\n' > "$dir/src/low/D.h"
bash "$check" "$dir/src" "$dir/README.md" > "$dir/out" && fail "upward include passed"
grep -q 'low/D.h:3: low includes high/C.cpp from the higher layer high' "$dir/out" || fail "no file and line: $(cat "$dir/out")"

readme '| `low` | `high/C.cpp` | the fixture needs it |'
bash "$check" "$dir/src" "$dir/README.md" > "$dir/out" || fail "listed exception rejected: $(cat "$dir/out")"

rm "$dir/src/low/D.h"
bash "$check" "$dir/src" "$dir/README.md" > "$dir/out" && fail "stale exception passed"
grep -q 'no longer used: low high/C.cpp' "$dir/out" || fail "stale exception not named: $(cat "$dir/out")"

readme
mkdir -p "$dir/src/stray"
printf '\n' > "$dir/src/stray/E.h"
bash "$check" "$dir/src" "$dir/README.md" > "$dir/out" && fail "folder outside the table passed"
grep -q 'stray/E.h: folder stray is not in the layer table' "$dir/out" || fail "stray folder not named: $(cat "$dir/out")"
rm -r "$dir/src/stray"

# Each line: the file written, the include line in it, the target the check must name.
while IFS='|' read -r file include target; do
  mkdir -p "$(dirname "$dir/src/$file")"
  printf '\n%s\n' "$include" > "$dir/src/$file"
  bash "$check" "$dir/src" "$dir/README.md" > "$dir/out" && fail "$file: $include passed"
  layer=${file%%/*}
  grep -qF "$file:2: $layer includes $target from the higher layer" "$dir/out" || fail "$file: $include: $(cat "$dir/out")"
  rm "$dir/src/$file"
done <<'CASES'
low/F.h|#include <high/C.cpp>|high/C.cpp
low/G.cpp|#include "../mid/B.h"|mid/B.h
low/H.cpp|#include "low/../high/C.cpp"|high/C.cpp
low/deep/I.h|  #  include "../../mid/./B.h"|mid/B.h
low/J.hpp|#include "mid/B.h"|mid/B.h
low/K.cc|#include "mid/B.h"|mid/B.h
low/L.inl|#include "mid/B.h"|mid/B.h
CASES

# A quoted name is found beside the including file before under the source folder: low/mid/B.h stays in low.
mkdir -p "$dir/src/low/mid"
printf '#pragma once\n' > "$dir/src/low/mid/B.h"
printf '#include "mid/B.h"\n#include "./A.h"\n' > "$dir/src/low/M.cpp"
bash "$check" "$dir/src" "$dir/README.md" > "$dir/out" || fail "includes beside the file rejected: $(cat "$dir/out")"
echo "layer check fixture: ok"
