#!/usr/bin/env bash
# A first run as the README has it, with one fresh settings folder for the set-up's install-folder step and the
# tool: the step records the install folder (and keeps one a user has set); then export, render, panel --png and
# edit, each started from a folder of its own, never say the install folder is missing and leave no file there, and
# the wavetable file is written once into the install folder; the main job of scripts/run says what it made in plain
# words. Without an install folder in the settings the tool uses the build's, without a message, and still leaves
# nothing in the current folder. `korvane panel` opens its window at a readable zoom unless --zoom says otherwise.
#   first_run.sh TOOL SOURCE_DIR BINARY_DIR
set -u
tool=$1
source=$2
binary=$3
work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -z "$xvfb" ] || { kill "$xvfb"; wait "$xvfb"; } 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
# Fontconfig keeps its caches until the process ends; a sanitizer build would report them as leaks.
export KORVANE_CONFIG_DIR="$work/config"
unset SUDO_USER
missing="install folder could not be found"

# Waits up to two minutes for the command to succeed.
wait_for() {
  local limit=$((SECONDS + 120))
  until "$@"; do
    [ $SECONDS -lt $limit ] || return 1
    sleep 0.1
  done
}

# ---- The set-up's step ----
install="$work/install folder"
mkdir -p "$install"
cp "$binary/install/vst.so" "$binary/install/exe" "$install/"
bash "$source/scripts/install-folder" "$install" > "$work/step.txt" || fail "the install-folder step"
grep -qx "Install folder: $install (set for $(id -un) in $KORVANE_CONFIG_DIR/HKEY_LOCAL_MACHINE.ini)" "$work/step.txt" ||
  fail "the step said: $(cat "$work/step.txt")"
grep -qx "\"Install Folder\"=sz:\"$install\"" "$KORVANE_CONFIG_DIR/HKEY_LOCAL_MACHINE.ini" ||
  fail "no value: $(cat "$KORVANE_CONFIG_DIR/HKEY_LOCAL_MACHINE.ini")"
[ -d "$install/KVPlugins" ] && [ -d "$install/Executables" ] || fail "the install folder lacks its folders"
# Run again, or given another folder, it keeps the one that is set.
bash "$source/scripts/install-folder" "$work/elsewhere" > "$work/step.txt" || fail "the step, again"
grep -q "^Install folder: $install (kept" "$work/step.txt" || fail "the step said: $(cat "$work/step.txt")"
grep -qx "\"Install Folder\"=sz:\"$install\"" "$KORVANE_CONFIG_DIR/HKEY_LOCAL_MACHINE.ini" || fail "the value changed"
[ ! -e "$work/elsewhere" ] || fail "the step made the other folder"

# Run as root through sudo, it writes for the user who called sudo, who owns what it made.
if [ "$(id -u)" -eq 0 ]; then
  SUDO_USER=nobody KORVANE_CONFIG_DIR="$work/sudo/config" bash "$source/scripts/install-folder" "$work/sudo/install" \
    > "$work/step.txt" || fail "the step under sudo"
  grep -q "(set for nobody in $work/sudo/config/HKEY_LOCAL_MACHINE.ini)" "$work/step.txt" ||
    fail "the step under sudo said: $(cat "$work/step.txt")"
  [ "$(stat -c %U "$work/sudo/config" "$work/sudo/config/HKEY_LOCAL_MACHINE.ini" "$work/sudo/install" \
        "$work/sudo/install/KVPlugins" | sort -u)" = nobody ] || fail "under sudo the files are not the user's"
else
  echo "not run as root: the step's case under sudo is left out"
fi

# ---- The tool, from a folder of its own ----
here="$work/here"
out="$work/out"
mkdir -p "$here" "$out"
cd "$here" || fail "cd"
"$tool" export "$source/examples/poly-saw.kvs" "$out/poly-saw.so" --id PSaw > /dev/null 2> "$work/export.err" ||
  fail "export: $(cat "$work/export.err")"
"$tool" render "$out/poly-saw.so" "$out/poly-saw.wav" --notes 48:0:0.5 --seconds 1 > /dev/null 2> "$work/render.err" ||
  fail "render: $(cat "$work/render.err")"
"$tool" panel "$source/examples/knob.kvs" --png "$out/knob.png" 2> "$work/panel.err" ||
  fail "panel --png: $(cat "$work/panel.err")"
[ "$(stat -c %s "$install/saw2KtableKV.dat")" = 2097152 ] || fail "no wavetable file in the install folder"
touch -d '2000-01-01' "$install/saw2KtableKV.dat"

# The editor and the panel's window, on a throwaway X server. Without -noreset the server starts over whenever its
# last client leaves (each xdotool search below), and a program connecting just then finds no display.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$work/display" 2> "$work/xvfb.err" &
xvfb=$!
wait_for test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

# The id of the first visible window whose title matches, once it is there.
find_window() { wait_for xdotool search --onlyvisible --name "$1" > "$work/window" 2> /dev/null && head -n1 "$work/window"; }
# Waits for the process to end; answers its status.
ended() { ! kill -0 "$1" 2> /dev/null; }
finish() {
  wait_for ended "$1" || { kill "$1"; fail "$2 did not end"; }
  wait "$1"
}

cp "$source/examples/poly-saw.kvs" "$out/poly-saw.kvs"
"$tool" edit --geometry 900x600+20+20 "$out/poly-saw.kvs" > /dev/null 2> "$work/edit.err" &
editor=$!
# What the X server said and whether it still runs, for a window that never came.
server_state() { kill -0 "$xvfb" 2> /dev/null && echo "Xvfb runs" || echo "Xvfb has ended: $(tail -n5 "$work/xvfb.err")"; }
window=$(find_window "^poly-saw.kvs - Korvane$") ||
  { kill "$editor" 2> /dev/null; fail "no editor window: $(cat "$work/edit.err") ($(server_state))"; }
xdotool windowfocus --sync "$window" && xdotool key ctrl+q
finish "$editor" "the editor" || fail "edit: $(cat "$work/edit.err")"

for command in export render panel edit; do
  if grep -q "$missing" "$work/$command.err"; then fail "$command: $(cat "$work/$command.err")"; fi
done
[ -z "$(ls -A "$here")" ] || fail "the current folder gained $(ls -A "$here")"
# Written once: the editor's Sawtooth read the file.
[ "$(stat -c %Y "$install/saw2KtableKV.dat")" = "$(date -d '2000-01-01' +%s)" ] || fail "the wavetable was rewritten"

# The panel's window: the knob's 10 x 8 grid units at 48 pixels each, or at the zoom asked for.
panel_window_size() {
  "$tool" panel "$source/examples/knob.kvs" "$@" 2> "$work/panel.err" &
  local panel=$!
  window=$(find_window "^Knob$") ||
    { kill "$panel" 2> /dev/null; fail "no panel window: $(cat "$work/panel.err") ($(server_state))"; }
  xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p'
  kill "$panel"
  wait "$panel" 2> /dev/null
}
size=$(panel_window_size)
[ "$size" = "480x384" ] || fail "the panel window is $size"
size=$(panel_window_size --zoom 10)
[ "$size" = "100x80" ] || fail "the panel window at zoom 10 is $size"

# ---- The main job of scripts/run, in words a musician reads ----
bash "$source/scripts/first-sound" "$out/first" "$tool" > "$work/first.txt" 2> "$work/first.err" ||
  fail "first-sound: $(cat "$work/first.err")"
for line in "Your first sound from Korvane is ready." "  $out/first/poly-saw.so" "  $out/first/poly-saw.wav" \
            "  Length 4.0 seconds, stereo, 44100 Hz, 32-bit float samples." "  aplay $out/first/poly-saw.wav"; do
  grep -qxF "$line" "$work/first.txt" || fail "first-sound did not say \"$line\": $(cat "$work/first.txt")"
done
grep -qE '^  Peak -[0-9]+\.[0-9] dBFS \(0\.[0-9]+\), RMS -[0-9]+\.[0-9] dBFS \(0\.[0-9]+\)\.$' "$work/first.txt" ||
  fail "no level below full scale: $(cat "$work/first.txt")"
[ -s "$out/first/poly-saw.wav" ] || fail "no sound file"
if grep -q "$missing" "$work/first.err"; then fail "first-sound: $(cat "$work/first.err")"; fi
[ -z "$(ls -A "$here")" ] || fail "first-sound left $(ls -A "$here") in the current folder"

# ---- Without an install folder ----
kill "$xvfb"
wait "$xvfb" 2> /dev/null
xvfb=""
unset DISPLAY
export KORVANE_CONFIG_DIR="$work/bare"
"$tool" export "$source/examples/poly-saw.kvs" "$out/bare.so" --id PSaw > /dev/null 2> "$work/bare.err" ||
  fail "export without an install folder: $(cat "$work/bare.err")"
if grep -q "$missing" "$work/bare.err"; then fail "export without an install folder: $(cat "$work/bare.err")"; fi
[ -z "$(ls -A "$here")" ] || fail "without an install folder the current folder gained $(ls -A "$here")"
echo "first run: ok"
