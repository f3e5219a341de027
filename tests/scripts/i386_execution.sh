#!/usr/bin/env bash
# The set-up's i386 check (scripts/i386.sh). A program the kernel runs needs nothing. One it refuses gets qemu-user,
# registered with binfmt_misc, or started by CTest where that is not allowed; where neither runs it the set-up fails
# naming the cure. The refusal is the kernel's own (a program for an unknown machine); package installs,
# binfmt_misc, the emulator and gdk-pixbuf's loader tool are stand-ins, so nothing on this machine changes.
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

sudo=""
# Records what the set-up asks for; each package counts as installed by the first request.
install_missing() {
  installed=()
  for p in "$@"; do
    grep -qx "$p" "$dir/installed" 2>/dev/null || { installed+=("$p"); echo "$p" >> "$dir/installed"; }
  done
  echo "$*" >> "$dir/asked"
}
source "$top/scripts/i386.sh"
export KORVANE_BINFMT_DIR=$dir/no-binfmt KORVANE_I386_LIBDIR=$dir/lib

# Runs the check in a subshell; keeps its mode and output.
check() {
  : > "$dir/asked"
  ( i386_make_run > "$dir/out" 2>&1 && echo "$I386_MODE $I386_EMULATOR" > "$dir/mode" ) || echo failed > "$dir/mode"
  mode=$(cat "$dir/mode"); out=$(cat "$dir/out")
}

# This machine's own answer: the real probe, built for i386. Natively nothing is said or installed.
KORVANE_QEMU=/usr/bin/qemu-i386 check
case "$mode" in
  "native ") [ -z "$out" ] && [ ! -s "$dir/asked" ] || fail "native run said \"$out\", asked for $(cat "$dir/asked")" ;;
  "binfmt "*|"emulator /usr/bin/qemu-i386") grep -q "run through" <<< "$out" || fail "emulated without a word" ;;
  *) fail "the probe does not run here: $out" ;;
esac

# A program the kernel refuses; stand-ins for the emulator (one that runs it, one that cannot) and for the i386
# gdk-pixbuf tool, which writes the loader cache next to itself.
printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xef\xbe' > "$dir/refused"
head -c 200 /dev/zero >> "$dir/refused"
chmod +x "$dir/refused"
printf '#!/bin/sh\ncase "$1" in *refused) echo emulated ;; *) exec "$@" ;; esac\n' > "$dir/qemu"
chmod +x "$dir/qemu"
mkdir -p "$dir/lib/gdk-pixbuf-2.0/2.10.0"
printf '#!/bin/sh\necho "$*" > "$(dirname "$0")/2.10.0/loaders.cache"\n' > "$dir/lib/gdk-pixbuf-2.0/gdk-pixbuf-query-loaders"
chmod +x "$dir/lib/gdk-pixbuf-2.0/gdk-pixbuf-query-loaders"
: > "$dir/lib/gdk-pixbuf-2.0/2.10.0/loaders.cache"
export KORVANE_I386_PROBE=$dir/refused

# binfmt_misc cannot be mounted: CTest starts the programs in the emulator, and the set-up says what cannot run.
KORVANE_QEMU=$dir/qemu check
[ "$mode" = "emulator $dir/qemu" ] || fail "no emulator fallback: $mode $out"
grep -qx "qemu-user" "$dir/asked" || fail "qemu-user not installed: $(cat "$dir/asked")"
grep -q "binfmt_misc cannot be used" <<< "$out" || fail "fallback not said: $out"
grep -q "death tests" <<< "$out" || fail "what cannot run is not said: $out"
grep -q "rebuilt the i386 gdk-pixbuf loader cache" <<< "$out" || fail "cache not rebuilt: $out"
[ "$(cat "$dir/lib/gdk-pixbuf-2.0/2.10.0/loaders.cache")" = "--update-cache" ] || fail "cache not rebuilt"
[ "$(wc -l <<< "$out")" -eq 1 ] || fail "more than one line: $out"

# binfmt_misc takes the registration (the usual i386 ELF magic and mask, executables and position-independent
# ones) but the kernel still refuses the program: the emulator runs it.
mkdir "$dir/binfmt" && : > "$dir/binfmt/register"
KORVANE_BINFMT_DIR=$dir/binfmt KORVANE_QEMU=$dir/qemu check
registration=':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
registration+=':\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:'"$dir/qemu:F"
[ "$(cat "$dir/binfmt/register")" = "$registration" ] || fail "registration: $(cat "$dir/binfmt/register")"
[ "$mode" = "emulator $dir/qemu" ] || fail "registration that did not take: $mode $out"
grep -q "nothing to change" <<< "$out" || fail "the cache was rebuilt again: $out"

# Neither the kernel nor the emulator runs it: the set-up fails and names the cure.
KORVANE_QEMU=/bin/false check
[ "$mode" = failed ] || fail "no failure: $mode"
grep -q "i386 programs do not run here" <<< "$out" || fail "no clear message: $out"
grep -q "ia32_emulation=1" <<< "$out" && grep -q "qemu-user" <<< "$out" || fail "no cure named: $out"

# A registration that takes: the probe runs once it is written (a stand-in probe, as the kernel here may run i386
# programs anyway). A second run changes nothing.
printf '#!/bin/sh\n[ -s "%s" ] && echo emulated\n' "$dir/binfmt/register" > "$dir/probe"
chmod +x "$dir/probe"
: > "$dir/binfmt/register"
KORVANE_BINFMT_DIR=$dir/binfmt KORVANE_QEMU=$dir/qemu KORVANE_I386_PROBE=$dir/probe check
[ "$mode" = "binfmt " ] || fail "not registered: $mode $out"
[ "$out" = "i386 programs run through qemu-user (binfmt_misc): registered qemu-i386 with binfmt_misc" ] ||
  fail "what it did: $out"
KORVANE_BINFMT_DIR=$dir/binfmt KORVANE_QEMU=$dir/qemu KORVANE_I386_PROBE=$dir/probe check
[ "$mode" = "binfmt " ] && [ "$out" = "i386 programs run through qemu-user (binfmt_misc): nothing to change" ] ||
  fail "second run: $mode $out"
[ ! -s "$dir/asked" ] || fail "second run installed $(cat "$dir/asked")"
echo "ok"
