#!/usr/bin/env bash
# The bundled example is what its code writes; exported as a plug-in it renders sound through the command-line host,
# as does a plug-in from the system's packages; the host sees its names, pins, parameters, programs and
# capabilities, and its state goes out and back in as a chunk; bad arguments and a file that is no plug-in fail
# cleanly.
set -euo pipefail
tool=$1
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/export_settings.sh" "$work"

$tool example poly-saw "$work/poly-saw.kvs" > /dev/null
cmp "$work/poly-saw.kvs" "$examples/poly-saw.kvs"

$tool export "$examples/poly-saw.kvs" "$work/poly-saw.so" --id PSaw --vendor Korvane > "$work/export.txt"
grep -q 'Exported "Poly Saw"' "$work/export.txt"
# The schematic entry of one package entry ends the file: offset and size, the name "mod.vst", its length, the count
# and "VMKV" (27 bytes).
entry_offset() { od -An -tu4 -j $(($(stat -c %s "$1") - 27)) -N4 "$1" | tr -d ' '; }
entry_size() { od -An -tu4 -j $(($(stat -c %s "$1") - 23)) -N4 "$1" | tr -d ' '; }
# Compression is on: the example zips smaller, and is said to be compressed. A small schematic has no smaller zip:
# it is stored plain, starting with its counts (none stored: 0 programs, 0 parameters), and said so.
grep -q ', compressed schematic$' "$work/export.txt"
$tool export "$examples/../tests/data/schematics/float_through.kvs" "$work/small.so" --id PSaw > "$work/small.txt"
grep -q ', plain schematic$' "$work/small.txt"
# Its module has no Mono outputs: the export says in one line that the plug-in has no audio outputs and, in the
# toolbox's words, which items make them (the example, which has, gets no such line), and render refuses it instead
# of writing a WAV file of no channels.
no_outputs='The plug-in has no audio outputs: a host hears nothing from it (its outputs are the top module'"'"'s Mono and Stream outputs: each "Mono" output it holds (as the examples do), and each "Out (Template -> nothing) #139" from the toolbox'"'"'s Module group inside it once a link from a Mono or Stream output makes it Mono or Stream; its look-alike "Out (Template -> nothing) #419", the wireless output, never is one)'
grep -qxF "$no_outputs" "$work/small.txt"
if grep -q 'no audio outputs' "$work/export.txt"; then exit 1; fi
# The line holds for the items it names: in tests/data/schematics/stream_add.kvs a Stream Add feeds a "Mono" output
# (type 76, "Sum", 8 bytes from offset 42); in its place an "Out ... #139" stored as Template (kind 20, flags 0) takes
# Stream from the link and is an output, the wireless "Out ... #419" (stored the same way) is none.
mix="$examples/../tests/data/schematics/stream_add.kvs"
with_sum() { head -c 42 "$mix"; printf "$1"'\x0a\x04\x03Sum'"$2"; tail -c +51 "$mix"; }
while read -r name type data outputs; do
  [ "$data" = - ] && data=
  with_sum "$type" "$data" > "$work/$name.kvs"
  # Settings of their own: the exports below reuse the last export's id.
  KORVANE_CONFIG_DIR="$work/mix-config" $tool export "$work/$name.kvs" "$work/$name.so" --id Mix1 > "$work/$name.txt"
  test "$($tool plugin info "$work/$name.so" | grep '^outputs: ')" = "outputs: $outputs"
  if [ "$outputs" -eq 0 ]; then
    grep -qxF "$no_outputs" "$work/$name.txt"
  elif grep -q 'no audio outputs' "$work/$name.txt"; then
    exit 1
  fi
done <<'TABLE'
mono76 \x4c\x00 - 1
out139 \x8b\x00 \x14\x00\x00\x00\x00 1
wireless419 \xa3\x01 \x14\x00\x00\x00\x00 0
TABLE
if $tool render "$work/small.so" "$work/small.wav" 2> "$work/err.txt"; then exit 1; fi
grep -q 'the plug-in has no audio outputs' "$work/err.txt"
test ! -e "$work/small.wav"
test "$(od -An -tx1 -j "$(entry_offset "$work/small.so")" -N4 "$work/small.so")" = " 00 00 00 00"
# An id of fewer than four characters would give the plug-in no id: refused before anything is written or
# remembered, so the next export without --id proposes the last accepted one.
if $tool export "$examples/poly-saw.kvs" "$work/short.so" --id abc 2> "$work/err.txt"; then exit 1; fi
grep -q 'fewer than four characters' "$work/err.txt"
test ! -e "$work/short.so"
$tool export "$examples/poly-saw.kvs" "$work/again.so" > "$work/again-export.txt"
grep -q 'id "PSaw" (0x50536177)' "$work/again-export.txt"
$tool plugin info "$work/again.so" > "$work/again-info.txt"
grep -qx 'unique id: 0x50536177' "$work/again-info.txt"

# A larger one zips smaller than its plain form.
$tool export "$examples/lists.kvs" "$work/lists.so" --id List > "$work/lists.txt"
grep -q ', compressed schematic$' "$work/lists.txt"
$tool export "$examples/lists.kvs" "$work/lists-plain.so" --id List --plain > "$work/lists-plain.txt"
grep -q ', plain schematic$' "$work/lists-plain.txt"
test "$(entry_size "$work/lists.so")" -lt "$(entry_size "$work/lists-plain.so")"

$tool render "$work/poly-saw.so" "$work/poly-saw.wav" --notes 48:0:0.5,55:0.25:0.5:90 --seconds 1 > "$work/render.txt"
grep -q '"Poly Saw" by "Korvane", instrument, id 0x50536177, 0 inputs, 2 outputs, 2 programs' "$work/render.txt"
peak=$(sed -n 's/.*peak \([0-9.]*\),.*/\1/p' "$work/render.txt")
awk -v p="$peak" 'BEGIN { exit !(p > 0.05) }'
# 1 s of two float channels behind the 58 header bytes.
test "$(stat -c %s "$work/poly-saw.wav")" -eq $((58 + 44100 * 2 * 4))

$tool plugin info "$work/poly-saw.so" > "$work/info.txt"
grep -qx 'name: "Poly Saw"' "$work/info.txt"
grep -qx 'vendor: "Korvane"' "$work/info.txt"
grep -qx 'category: instrument' "$work/info.txt"
grep -qx 'unique id: 0x50536177' "$work/info.txt"
grep -qx 'outputs: 2' "$work/info.txt"
grep -qx '  0: "Left", active, stereo' "$work/info.txt"
grep -qx '  1: "Right", active, stereo' "$work/info.txt"
# The parameter's properties label, which hosts show on its control, is its name.
grep -q '^  0: "Volume" = .*, properties label "Volume"$' "$work/info.txt"
grep -qx 'programs: 2 (current 0)' "$work/info.txt"
grep -qx '  1: "Soft"' "$work/info.txt"
grep -qx '  receiveVstMidiEvent: 1' "$work/info.txt"
grep -qx '  sendVstMidiEvent: -1' "$work/info.txt"

# Each voice fades in and out through its envelope, so notes start and end without a click. Around every note start
# and end (64 frames either side) no sample-to-sample step of the left channel exceeds the bound: a note starts from
# silence (0.01), and where it ends the steps stay those of the filtered waveform (0.1; a voice cut off jumps by up
# to its amplitude, some 0.4 here).
$tool render "$work/poly-saw.so" "$work/notes.wav" --notes 48:0.1:0.5,60:0.8:0.5 --seconds 1.8 > /dev/null
# The largest step near each of the frames, one line each.
largest_steps() {
  od -An -v -tf4 -w8 -j58 "$1" | awk -v frames="$2" '
    BEGIN { n = split(frames, at, ",") }
    {
      if (NR > 1) {
        step = $1 - last; if (step < 0) step = -step
        for (i = 1; i <= n; i++) if (NR - 1 >= at[i] - 64 && NR - 1 <= at[i] + 64 && step > largest[i]) largest[i] = step
      }
      last = $1
    }
    END { for (i = 1; i <= n; i++) printf "%.6f\n", largest[i] }'
}
largest_steps "$work/notes.wav" 4410,35280 | awk '$1 > 0.01 { print "a note starts with a step of " $1; bad = 1 } END { exit bad }'
largest_steps "$work/notes.wav" 26460,57330 | awk '$1 > 0.1 { print "a note ends with a step of " $1; bad = 1 } END { exit bad }'

# Program 1 ("Soft", volume 0.2) plays softer than with its volume set to 0.5 by the host; the bank goes out as a
# chunk and comes back in.
$tool render "$work/poly-saw.so" "$work/soft.wav" --notes 48:0:0.5 --seconds 0.5 --program 1 \
  --chunk-out "$work/bank.bin" > "$work/soft.txt"
test "$(stat -c %s "$work/bank.bin")" -eq 8
$tool render "$work/poly-saw.so" "$work/loud.wav" --notes 48:0:0.5 --seconds 0.5 --program 1 --param 0=0.5 \
  > "$work/loud.txt"
soft=$(sed -n 's/.*peak \([0-9.]*\),.*/\1/p' "$work/soft.txt")
loud=$(sed -n 's/.*peak \([0-9.]*\),.*/\1/p' "$work/loud.txt")
awk -v s="$soft" -v l="$loud" 'BEGIN { exit !(l > 2 * s && s > 0) }'
$tool render "$work/poly-saw.so" "$work/again.wav" --notes 48:0:0.5 --seconds 0.5 --program 1 \
  --chunk-in "$work/bank.bin" --chunk-out "$work/again.bin" > "$work/again.txt"
grep -q "bank.bin: 8 bytes, taken" "$work/again.txt"
cmp "$work/bank.bin" "$work/again.bin"
$tool render "$work/poly-saw.so" "$work/preset.wav" --seconds 0.1 --preset --chunk-out "$work/preset.bin" > /dev/null
test "$(stat -c %s "$work/preset.bin")" -eq 4
# A bank whose first cell is NaN loads that cell as the parameter's default (0: no Def input), the other as it is;
# the sound stays finite.
printf '\x00\x00\xc0\x7f\x9a\x99\x99\x3e' > "$work/nan.bin"
$tool render "$work/poly-saw.so" "$work/nan.wav" --notes 48:0:0.5 --seconds 0.5 --chunk-in "$work/nan.bin" \
  --chunk-out "$work/nan-out.bin" > "$work/nan.txt"
printf '\x00\x00\x00\x00\x9a\x99\x99\x3e' | cmp - "$work/nan-out.bin"
grep -q 'peak [0-9]' "$work/nan.txt"
$tool render "$work/poly-saw.so" "$work/nan1.wav" --notes 48:0:0.5 --seconds 0.5 --chunk-in "$work/nan.bin" \
  --program 1 > "$work/nan1.txt"
peak=$(sed -n 's/.*peak \([0-9.]*\),.*/\1/p' "$work/nan1.txt")
awk -v p="$peak" 'BEGIN { exit !(p > 0.01) }'

$tool render /usr/lib/vst/Kars-vst.so "$work/kars.wav" --notes 60:0:0.25 --seconds 0.5 > "$work/kars.txt"
peak=$(sed -n 's/.*peak \([0-9.]*\),.*/\1/p' "$work/kars.txt")
awk -v p="$peak" 'BEGIN { exit !(p > 0.01) }'

# A schematic given to render: the loader's reason, then what render takes and how a schematic becomes one.
if $tool render "$work/poly-saw.kvs" "$work/x.wav" 2> "$work/err.txt"; then exit 1; fi
grep -q "cannot load" "$work/err.txt"
grep -q 'poly-saw.kvs is not a plug-in library: render takes a VST 2 plug-in (.so); a schematic becomes one with "korvane export SCHEMATIC OUT.so"' \
  "$work/err.txt"
if $tool render "$work/poly-saw.so" "$work/x.wav" --notes 200:0:1 2> "$work/err.txt"; then exit 1; fi
grep -qF 'the key of the note "200:0:1" takes a whole number from 0 to 127, not 200' "$work/err.txt"
if $tool render "$work/poly-saw.so" "$work/x.wav" --param zero 2> "$work/err.txt"; then exit 1; fi
grep -q "I=V" "$work/err.txt"
# A program the two-program plug-in does not have is refused (status 2) and nothing is written.
rm -f "$work/x.wav"
set +e
$tool render "$work/poly-saw.so" "$work/x.wav" --program 2 > /dev/null 2> "$work/err.txt"
status=$?
set -e
[ "$status" -eq 2 ] || { echo "render --program 2: status $status"; exit 1; }
grep -qF "there is no program 2: the plug-in has programs 0 to 1" "$work/err.txt"
test ! -e "$work/x.wav"

# Files the program reads on its own account are read only when they are regular files, never waited on: a FIFO as
# the wave-table file beside a plug-in is taken as an unreadable table and left as it is, and a FIFO as a settings
# file as no settings file; render and export end as they do without them.
mkdir "$work/fifo-table" "$work/fifo-config"
cp "$work/poly-saw.so" "$work/fifo-table/plug.so"
mkfifo "$work/fifo-table/saw2KtableKV.dat" "$work/fifo-config/HKEY_CURRENT_USER.ini" \
  "$work/fifo-config/HKEY_LOCAL_MACHINE.ini"
set +e
timeout 120 "$tool" render "$work/fifo-table/plug.so" "$work/fifo-table/o.wav" --notes 48:0:0.5 --seconds 1 \
  > "$work/fifo-render.txt" 2>&1
status=$?
set -e
[ "$status" -eq 0 ] || { echo "render beside a FIFO wave table: status $status"; cat "$work/fifo-render.txt"; exit 1; }
test -s "$work/fifo-table/o.wav"
test -p "$work/fifo-table/saw2KtableKV.dat"
while read -r command; do
  rm -f "$work/fifo-out"
  set +e
  # shellcheck disable=SC2086
  KORVANE_CONFIG_DIR="$work/fifo-config" timeout 120 "$tool" $command > "$work/fifo-settings.txt" 2>&1
  status=$?
  set -e
  [ "$status" -eq 0 ] || { echo "$command with FIFO settings: status $status"; cat "$work/fifo-settings.txt"; exit 1; }
  test -s "$work/fifo-out"
done <<EOF
render $work/poly-saw.so $work/fifo-out --notes 48:0:0.5 --seconds 1
export $examples/poly-saw.kvs $work/fifo-out --id PSaw
EOF
test -p "$work/fifo-config/HKEY_CURRENT_USER.ini"
test -p "$work/fifo-config/HKEY_LOCAL_MACHINE.ini"

# An output that is a file the command reads or maps while it writes, by another name, is refused before anything is
# written, naming both and saying what to do instead, and the input stays as it was: the plug-in a render maps
# (written in place through a second name, it ended the render with SIGBUS and damaged the plug-in; through a symbolic
# link, it was replaced), the MIDI file a render reads, the schematic that export and panel read, and the template an
# export copies. Each case: the input's role, the input, how the output names it (the same name, a second name, a
# symbolic link) and the command, {in} and {out} standing for them.
mkdir "$work/apart"
printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60MTrk\x00\x00\x00\x04\x00\xff\x2f\x00' > "$work/apart/notes.mid"
cp "$work/poly-saw.so" "$work/apart/plug.so"
cp "$examples/poly-saw.kvs" "$work/apart/design.kvs"
# The template is a copy, in an install folder of the test's own that the commands' settings name.
mkdir "$work/install" "$work/apart-config"
template=$work/install/vst.so
cp "$(dirname "$tool")/../install/vst.so" "$template"
printf '[Software\\Velmora\\korvane_0_9_5]\n"Install Folder"=sz:"%s"\n' "$work/install" \
  > "$work/apart-config/HKEY_LOCAL_MACHINE.ini"
# Names OUT for the input IN as LINK says (same, second or symbolic) and puts the command's words in $command.
name_output() { # IN OUT LINK COMMAND
  case $3 in
  second) ln "$1" "$2" ;;
  symbolic) ln -s "$1" "$2" ;;
  esac
  command=${4//"{in}"/$1}
  command=${command//"{out}"/$2}
}
while IFS='|' read -r role input link command; do
  case $input in /*) in=$input ;; *) in=$work/apart/$input ;; esac
  out=$work/apart/out
  [ "$link" != same ] || out=$in
  name_output "$in" "$out" "$link" "$command"
  cp "$in" "$work/apart/before"
  set +e
  # shellcheck disable=SC2086
  KORVANE_CONFIG_DIR="$work/apart-config" $tool $command > /dev/null 2> "$work/err.txt"
  status=$?
  set -e
  [ "$status" -eq 1 ] || { echo "$command over $role ($link): status $status"; cat "$work/err.txt"; exit 1; }
  grep -qF "cannot write \"$out\": it is the same file as $role \"$in\"; write to another file, then move it into place" \
    "$work/err.txt" || { echo "$command over $role ($link): $(cat "$work/err.txt")"; exit 1; }
  cmp -s "$in" "$work/apart/before" || { echo "$command over $role ($link) changed it"; exit 1; }
  [ "$link" != symbolic ] || [ "$(readlink "$out")" = "$in" ] || { echo "$command replaced the link to $role"; exit 1; }
  rm -f "$work/apart/out" "$work/apart/before"
  [ "$(ls -A "$work/apart" | tr '\n' ' ')" = "design.kvs notes.mid plug.so " ] ||
    { echo "$command over $role ($link) left $(ls -A "$work/apart")"; exit 1; }
done <<TABLE
the plug-in|plug.so|second|render {in} {out} --seconds 0.1
the plug-in|plug.so|symbolic|render {in} {out} --seconds 0.1
the MIDI file|notes.mid|second|render $work/apart/plug.so {out} --midi {in}
the schematic|design.kvs|second|export {in} {out} --id PSaw
the schematic|design.kvs|second|panel {in} --png {out}
the template|$template|symbolic|export $examples/poly-saw.kvs {out} --id PSaw
TABLE

# A command that reads its input whole before it writes may write onto it, by the same name, a second name or a
# symbolic link (in a library folder, the link in a project folder: written through the link, which stays): the
# file then holds what the command writes elsewhere, and a design reads back. Each case: the input (a fixture made
# above), how the output names it, the command, {in} and {out} standing for them as above, and what it writes from
# that input elsewhere. A replace is seen as a new file where the bytes alone would not show the write: the resaved
# example is its own bytes.
mkdir "$work/onto" "$work/onto/lib" "$work/onto/project"
$tool archive pack "$examples/poly-saw.kvs" "$work/onto/packed.kvs"
$tool archive pack --plain "$examples/poly-saw.kvs" "$work/onto/stream.kvs"
cp "$work/nan.bin" "$work/nan-out.bin" "$work/onto"
while IFS='|' read -r input link command expected; do
  in=$work/onto/lib/$input
  cp "$work/onto/$input" "$in"
  out=$work/onto/project/out
  [ "$link" != same ] || out=$in
  name_output "$in" "$out" "$link" "$command"
  inode=$(stat -c %i "$in")
  # shellcheck disable=SC2086
  KORVANE_CONFIG_DIR="$work/apart-config" $tool $command > /dev/null 2> "$work/err.txt" ||
    { echo "$command onto its input ($link): status $?: $(cat "$work/err.txt")"; exit 1; }
  cmp -s "$in" "$work/onto/$expected" || { echo "$command onto its input ($link) wrote other bytes"; exit 1; }
  [ "$link" = second ] || [ "$(stat -c %i "$in")" != "$inode" ] ||
    { echo "$command onto its input ($link) did not replace it"; exit 1; }
  [ "$link" != symbolic ] || [ "$(readlink "$out")" = "$in" ] || { echo "$command replaced the link"; exit 1; }
  case $input in *.kvs) $tool schematic info "$out" > /dev/null ;; esac
  rm -f "$in" "$work/onto/project/out"
  [ -z "$(ls -A "$work/onto/lib")$(ls -A "$work/onto/project")" ] ||
    { echo "$command onto its input ($link) left $(ls -A "$work/onto/lib" "$work/onto/project")"; exit 1; }
done <<TABLE
stream.kvs|same|schematic resave {in} {out}|stream.kvs
stream.kvs|symbolic|schematic resave {out} {out}|stream.kvs
packed.kvs|symbolic|schematic resave {out} {out}|packed.kvs
stream.kvs|same|archive pack {in} {out}|packed.kvs
stream.kvs|second|archive pack {in} {out}|packed.kvs
packed.kvs|same|archive unpack {in} {out}|stream.kvs
packed.kvs|symbolic|archive unpack {out} {out}|stream.kvs
nan.bin|same|render $work/poly-saw.so $work/onto/take.wav --seconds 0.1 --chunk-in {in} --chunk-out {out}|nan-out.bin
TABLE

# Two outputs of a render that are one file, by the same name, a second name or a symbolic link (also where that file
# does not exist yet), are refused before anything is written, naming both: the WAV stays as it was, and no file is
# made.
mkdir "$work/both"
$tool render "$work/poly-saw.so" "$work/both/take.wav" --seconds 0.1 > /dev/null
cp "$work/both/take.wav" "$work/both/before"
while IFS='|' read -r wave chunk make; do
  wave=$work/both/$wave chunk=$work/both/$chunk
  # shellcheck disable=SC2086
  [ -z "$make" ] || ln $make "$chunk"
  set +e
  $tool render "$work/poly-saw.so" "$wave" --seconds 0.2 --chunk-out "$chunk" > "$work/out.txt" 2> "$work/err.txt"
  status=$?
  set -e
  [ "$status" -eq 1 ] || { echo "the WAV and the chunk both $chunk: status $status"; cat "$work/err.txt"; exit 1; }
  grep -qF "cannot write the WAV \"$wave\" and the chunk \"$chunk\": they are one file" "$work/err.txt" ||
    { echo "the WAV and the chunk both $chunk: $(cat "$work/err.txt")"; exit 1; }
  cmp -s "$work/both/take.wav" "$work/both/before" || { echo "the WAV and the chunk both $chunk: the WAV changed"; exit 1; }
  [ ! -s "$work/out.txt" ] || { echo "the WAV and the chunk both $chunk: $(cat "$work/out.txt")"; exit 1; }
  [ -z "$make" ] || rm "$chunk"
  [ "$(ls -A "$work/both" | tr '\n' ' ')" = "before take.wav " ] ||
    { echo "the WAV and the chunk both $chunk left $(ls -A "$work/both")"; exit 1; }
done <<TABLE
take.wav|take.wav|
take.wav|second.wav|$work/both/take.wav
take.wav|link.wav|-s take.wav
new.wav|new.wav|
new.wav|dangling.wav|-s new.wav
TABLE

# As a stand-alone application: an executable copy of the player that finds its package.
$tool export --app "$examples/poly-saw.kvs" "$work/poly-saw-app" --vendor Korvane > "$work/app.txt"
grep -q 'Exported "Poly Saw" to .*: application' "$work/app.txt"
test -x "$work/poly-saw-app"
"$work/poly-saw-app" --seconds 0 > "$work/app-run.txt"
grep -q 'Poly Saw by Korvane' "$work/app-run.txt"
echo ok
