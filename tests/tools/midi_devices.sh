#!/bin/bash
# korvane midi devices lists MIDI In's items (PC Keyboard first) and MIDI Out's, by number.
set -eu
tool="$1"
out="$("$tool" midi devices)"
printf '%s\n' "$out"
printf '%s\n' "$out" | sed -n 1p | grep -qx 'MIDI In'
printf '%s\n' "$out" | sed -n 2p | grep -qx '  0  PC Keyboard'
printf '%s\n' "$out" | grep -qx 'MIDI Out'
if "$tool" midi 2>/dev/null; then
    echo "korvane midi without a subcommand should fail" >&2
    exit 1
fi
