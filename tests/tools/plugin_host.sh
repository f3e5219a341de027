#!/usr/bin/env bash
# The command-line host and plug-ins that break the rules: records it cannot drive are refused with their cause
# (never a crash, never an endless listing), and what it renders, saves and takes is what the plug-in gave and the
# user asked for, or a refusal that says why; a MIDI file's events stay within the hour a render may last; the WAV
# goes to standard output alone, and to its file as it is made. The plug-in is the test's "faulty.so", spoiled through
# FIXTURE_FAULT.
set -euo pipefail
tool=$1
plugin=$2/faulty.so
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the tool with FIXTURE_FAULT set to $1: standard output into out.txt (cut at 100 kB, so that an endless
# listing ends), standard error into err.txt; the tool's status into $status (124 for a run stopped after a minute).
run() {
  local fault=$1
  shift
  set +e
  FIXTURE_FAULT=$fault timeout 60 "$tool" "$@" 2> "$work/err.txt" | head -c 100000 > "$work/out.txt"
  status=${PIPESTATUS[0]}
  set -e
}
fail() {
  echo "$*"
  cat "$work/err.txt"
  exit 1
}

# Records a host cannot drive: both commands stop with status 1 and the cause; render writes nothing.
while IFS='|' read -r fault cause; do
  run "$fault" plugin info "$plugin"
  [ "$status" -eq 1 ] || fail "plugin info of $fault: status $status"
  grep -qF -- "$cause" "$work/err.txt" || fail "plugin info of $fault: no \"$cause\""
  rm -f "$work/x.wav"
  run "$fault" render "$plugin" "$work/x.wav"
  [ "$status" -eq 1 ] || fail "render of $fault: status $status"
  grep -qF "gave no plug-in a host can drive: $cause" "$work/err.txt" || fail "render of $fault: no \"$cause\""
  test ! -e "$work/x.wav"
done <<'EOF'
nodispatcher|its record has no dispatcher
noprocess|its record says it processes replacing but gives neither processReplacing nor process
inputs|its record gives 1073741824 inputs; a host takes 0 to 64
outputs|its record gives 1073741824 outputs; a host takes 0 to 64
parameters|its record gives 1073741824 parameters; a host takes 0 to 65536
programs|its record gives 1073741824 programs; a host takes 0 to 65536
EOF

# A plug-in that says it replaces but gives only its accumulating process call plays through that call.
run noreplacing render "$plugin" "$work/x.wav" --seconds 0.1
[ "$status" -eq 0 ] || fail "render of noreplacing: status $status"
grep -q ': 2 channels, peak 0.500000, RMS 0.500000$' "$work/out.txt" || fail "render of noreplacing: $(cat "$work/out.txt")"

# No outputs: nothing to write, said so; no WAV file of no channels.
rm -f "$work/x.wav"
run nooutputs render "$plugin" "$work/x.wav"
[ "$status" -eq 1 ] || fail "render of nooutputs: status $status"
grep -qF "the plug-in has no audio outputs" "$work/err.txt" || fail "render of nooutputs: no cause"
test ! -e "$work/x.wav"

# A NaN output is summarised as NaN.
run nan render "$plugin" "$work/x.wav" --seconds 0.1
[ "$status" -eq 0 ] || fail "render of nan: status $status"
grep -q ': 2 channels, peak nan, RMS nan$' "$work/out.txt" || fail "render of nan: $(cat "$work/out.txt")"

# A chunk answer of a size without data, or of a negative size: refused, and no empty file stands for it.
while IFS='|' read -r fault cause; do
  run "$fault" render "$plugin" "$work/x.wav" --seconds 0.1 --chunk-out "$work/c.bin"
  [ "$status" -eq 1 ] || fail "chunk of $fault: status $status"
  grep -qF "$cause; $work/c.bin is not written" "$work/err.txt" || fail "chunk of $fault: no \"$cause\""
  if grep -q '^Chunk ' "$work/out.txt"; then fail "chunk of $fault: reported as saved"; fi
  test ! -e "$work/c.bin"
done <<'EOF'
nochunkdata|answered a chunk of 100 bytes but gave no data
negativechunk|answered a chunk of -5 bytes
EOF

# Arguments the plug-in or a float cannot take are refused with the reason (status 2), before anything is written:
# among them notes whose key or velocity is no whole MIDI value, and notes that start or end outside the hour a
# render may last.
while IFS='|' read -r reason args; do
  rm -f "$work/x.wav"
  # shellcheck disable=SC2086
  run "" render "$plugin" "$work/x.wav" $args
  [ "$status" -eq 2 ] || fail "render $args: status $status"
  grep -qF -- "$reason" "$work/err.txt" || fail "render $args: no \"$reason\""
  test ! -e "$work/x.wav"
done <<'EOF'
--seconds takes 0 to 3600 seconds, not -1|--seconds -1
there is no parameter 5: the plug-in has parameters 0 to 0|--param 5=0.5
the parameter value in "0=1e39" is beyond a float's range|--param 0=1e39
"nan" is not a number for a parameter value|--param 0=nan
there is no program 1: the plug-in has programs 0 to 0|--program 1
there is no program 99999: the plug-in has programs 0 to 0|--program 99999
the program "-1" is out of range|--program -1
the program "1e10" is out of range|--program 1e10
the program "0.5" is out of range|--program 0.5
the length of the note "60:0:1e30" takes 0 to 3600 seconds, not 1e30|--notes 60:0:1e30
the length of the note "60:0.1:1e30" takes 0 to 3599.9 seconds, not 1e30|--notes 60:0.1:1e30
the start of the note "60:1e6:1" takes 0 to 3600 seconds, not 1e6|--notes 60:1e6:1
the length of the note "60:0:5000" takes 0 to 3600 seconds, not 5000|--notes 60:0:5000
the length of the note "60:3000:601" takes 0 to 600 seconds, not 601|--notes 60:3000:601 --seconds 0.1
the start of the note "61:-1:1" takes 0 to 3600 seconds, not -1|--notes 60:0:0.1,61:-1:1
the key of the note "60.5:0:0.1" takes a whole number from 0 to 127, not 60.5|--notes 60.5:0:0.1
the key of the note "128:0:0.1" takes a whole number from 0 to 127, not 128|--notes 128:0:0.1
the velocity of the note "60:0:0.1:99.5" takes a whole number from 1 to 127, not 99.5|--notes 60:0:0.1:99.5
the velocity of the note "60:0:0.1:0" takes a whole number from 1 to 127, not 0|--notes 60:0:0.1:0
"inf" is not a number for the length of the note "60:0:inf"|--notes 60:0:inf
EOF
# Notes at the ends of their ranges render, one of them ending at the end of the hour, past the render's length.
rm -f "$work/x.wav"
run "" render "$plugin" "$work/x.wav" --seconds 0.1 --notes 0:0:0.05:1,127:0.05:0:127,60:3599.5:0.5
[ "$status" -eq 0 ] || fail "render of notes in range: status $status"
grep -q '^Rendered 4410 frames (0.100 s at 44100 Hz, blocks of 512, 6 MIDI events in)' "$work/out.txt" ||
  fail "render of notes in range: $(cat "$work/out.txt")"
test -s "$work/x.wav"
# The one parameter it has is set.
run "" render "$plugin" "$work/x.wav" --seconds 0.1 --param 0=0.25
[ "$status" -eq 0 ] || fail "render --param 0=0.25: status $status"
grep -q ': 2 channels, peak 0.250000, RMS 0.250000$' "$work/out.txt" || fail "--param 0=0.25: $(cat "$work/out.txt")"

# Its bytes, most significant first, of a number: two or four.
be16() { printf "$(printf '\\x%02x\\x%02x' $(($1 >> 8 & 255)) $(($1 & 255)))"; }
be32() { be16 $(($1 >> 16)); be16 $(($1 & 65535)); }
# A Standard MIDI File of format 0 at the division (ticks per quarter note) holding the track's bytes (a file).
midi_file() {
  printf 'MThd'; be32 6; be16 0; be16 1; be16 "$1"
  printf 'MTrk'; be32 "$(stat -c %s "$2")"; cat "$2"
}
# Its notes are held to the hour --notes allows: a note at 5000 s (960,000 ticks at 96 to the quarter note, 120 BPM),
# or 50,000 notes 0x0FFFFFFF ticks apart at one tick to the quarter note, is refused with its time (status 2) and
# nothing is written; a note within the hour plays.
printf '\xba\xcc\x00\x90\x3c\x64\x60\x80\x3c\x00\x00\xff\x2f\x00' > "$work/late.trk"
midi_file 96 "$work/late.trk" > "$work/late.mid"
{
  printf '\xff\xff\xff\x7f\x90\x3c\x64\x00\x80\x3c\x00%.0s' $(seq 50000)
  printf '\x00\xff\x2f\x00'
} > "$work/apart.trk"
midi_file 1 "$work/apart.trk" > "$work/apart.mid"
printf '\x00\x90\x3c\x64\x60\x80\x3c\x00\x00\xff\x2f\x00' > "$work/early.trk"
midi_file 96 "$work/early.trk" > "$work/early.mid"
while IFS='|' read -r file reason; do
  rm -f "$work/x.wav"
  run "" render "$plugin" "$work/x.wav" --midi "$work/$file"
  [ "$status" -eq 2 ] || fail "render --midi $file: status $status: $(cat "$work/out.txt")"
  grep -qF -- "the MIDI file \"$work/$file\" $reason, beyond the 3600 seconds a render may last" "$work/err.txt" ||
    fail "render --midi $file: no \"$reason\""
  test ! -e "$work/x.wav"
done <<'EOF'
late.mid|has a note on at 5000.000 s
apart.mid|has a note on at 134217727.500 s
EOF
run "" render "$plugin" "$work/x.wav" --midi "$work/early.mid"
[ "$status" -eq 0 ] || fail "render --midi early.mid: status $status"
grep -q '^Rendered 66150 frames (1.500 s at 44100 Hz, blocks of 512, 2 MIDI events in)' "$work/out.txt" ||
  fail "render --midi early.mid: $(cat "$work/out.txt")"

# Where the WAV goes to standard output, the report goes to standard error: through a pipe the WAV arrives alone,
# its RIFF size plus 8 bytes long. A reader that leaves after 10 bytes ends the render with a message and status 1,
# never with SIGPIPE (the tool gets the signal's default action, whatever this shell was given).
set +e
env --default-signal=PIPE timeout 60 "$tool" render "$plugin" /dev/stdout --seconds 0.1 2> "$work/err.txt" |
  cat > "$work/piped.wav"
status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 0 ] || fail "render to standard output: status $status"
[ "$(head -c 4 "$work/piped.wav")" = RIFF ] || fail "render to standard output: no RIFF at the start"
riff=$(od -An -tu4 -j4 -N4 "$work/piped.wav" | tr -d ' ')
[ "$(stat -c %s "$work/piped.wav")" -eq $((riff + 8)) ] ||
  fail "render to standard output: $(stat -c %s "$work/piped.wav") bytes for a RIFF size of $riff"
grep -q '^Rendered 4410 frames (0.100 s at 44100 Hz' "$work/err.txt" || fail "render to standard output: no report"
set +e
env --default-signal=PIPE timeout 60 "$tool" render "$plugin" /dev/stdout --seconds 8 2> "$work/err.txt" |
  head -c 10 > "$work/head.bin"
status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 1 ] || fail "render to a reader that left: status $status"
grep -qF 'cannot write "/dev/stdout": Broken pipe' "$work/err.txt" || fail "render to a reader that left: no message"
[ "$(head -c 4 "$work/head.bin")" = RIFF ] || fail "render to a reader that left: no RIFF at the start"

# The sound goes to its file as it is made: a render ten times as long takes about the memory of the shorter one
# (the peak resident size GNU time gives, in kB; 600 s of two float channels are 212 MB).
peak_kb() {
  timeout 300 /usr/bin/time -f %M -o "$work/peak.txt" "$tool" render "$plugin" "$work/long.wav" --seconds "$1" \
    > /dev/null 2> "$work/err.txt" || fail "render of $1 s failed"
  [ "$(stat -c %s "$work/long.wav")" -eq $((58 + $1 * 44100 * 8)) ] || fail "render of $1 s: a WAV of another size"
  rm -f "$work/long.wav"
  peak=$(tail -n 1 "$work/peak.txt")
}
peak_kb 60
short=$peak
peak_kb 600
long=$peak
[ $((long - short)) -lt 32768 ] || fail "a render of 600 s took $long kB at its peak, one of 60 s $short kB"

# A file that is no library: the loader's reason, then what plugin info takes and how to make one (render_export.sh
# gives render a schematic).
printf 'not a library %.0s' {1..20} > "$work/design.kvs"
run "" plugin info "$work/design.kvs"
[ "$status" -eq 1 ] || fail "plugin info of a schematic: status $status"
grep -qF "invalid ELF header" "$work/err.txt" || fail "plugin info of a schematic: no loader reason"
grep -qF "design.kvs is not a plug-in library: plugin info takes a VST 2 plug-in (.so); a schematic becomes one with \"korvane export SCHEMATIC OUT.so\"" \
  "$work/err.txt" || fail "plugin info of a schematic: no hint"
echo ok
