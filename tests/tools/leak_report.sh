#!/usr/bin/env bash
# The sanitizer build's leak check reports a leak of ours made inside a library's callback, whatever the library:
# the program leak_callback, which carries the suppression list of every program of that build, loads a stand-in
# library that calls it back, and its callback drops new int[100]. The stand-in is built under the name of each
# library whose own allocations the list leaves out (the STANDIN paths), so that a suppression of a whole module
# hides the leak here as it would hide ours; its export bears a plug-in's entry name and the stack passes through
# the program's main, so that a suppression of either hides it too. The child's leak check is on whatever the
# suite's options say: its report is what this test checks.
#   leak_report.sh LEAK_CALLBACK STANDIN...
set -euo pipefail
program=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "$name: $*"
  cat "$work/err.txt"
  exit 1
}

for library in "$@"; do
  name=$(basename "$library")
  set +e
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1 "$program" "$library" > "$work/out.txt" 2> "$work/err.txt"
  status=$?
  set -e
  grep -qx "called back" "$work/out.txt" || fail "the library did not call back (status $status)"
  grep -qF "Direct leak of 400 byte(s) in 1 object(s) allocated from:" "$work/err.txt" || fail "no leak report (status $status)"
  grep -qE "^ +#1 .* in LeakInCallback " "$work/err.txt" || fail "the leak report does not name the callback"
  grep -qE "^ +#2 .* in VSTPluginMain " "$work/err.txt" || fail "the leak report's stack does not pass through the library"
  [ "$status" -ne 0 ] || fail "status 0 after a leak report"
done
