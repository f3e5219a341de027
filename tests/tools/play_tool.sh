#!/usr/bin/env bash
# korvane play and devices with JACK: a schematic whose ASIO Out selects the driver "JACK" (hand-written bytes).
# Without a server, play and edit say in one line that the server is not running and how to start one, and devices
# says it of the driver; of a Direct Sound Out (no sound card, so PortAudio finds no device) both say so and how to
# start one, and where PortAudio lists a device play says to choose one; with a server play plays, its meter reads "idle" or a load (never a negative one), and
# neither command prints Berkeley DB's "BDB1539" line; when the server goes away while it plays, play says so and
# ends with status 1, through the ASIO Out as through a Direct Sound Out on PortAudio's JACK device, within seconds
# of a server ended by SIGTERM or SIGKILL.
set -u
tool=$1
dir=$(mktemp -d)
source "$(dirname "$0")/jack_server.sh"
trap 'stop_jack_server; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# bitmap store | type id 1 | zoom 8.0 | origin 0, 0 | "Top" | (10, 10) | 1 component: type 160 (ASIO Out) "" at
# (2, 4): width 12.0, height 8.0, item 0 selected, 0 channel inputs | 0 links | width 6 | height 3 | no sync id |
# no panel | no records | flags 0
printf '\x00\x00\x00\x00''\x01\x00''\x00\x00\x00\x41''\x00\x00\x00\x00\x00\x00\x00\x00''\x03Top''\x0a\x0a' > "$dir/asio.kvs"
printf '\x01''\xa0\x00\x02\x04\x00''\x00\x00\x40\x41''\x00\x00\x00\x41''\x00\x00\x00\x00''\x00\x00\x00\x00' >> "$dir/asio.kvs"
printf '\x00\x00''\x06\x00\x00\x00''\x03\x00\x00\x00''\x00''\x00''\x00''\x00''\x00' >> "$dir/asio.kvs"

# No server of that name. Inspecting and resaving open no driver, so they have nothing to report.
export JACK_DEFAULT_SERVER="korvane-none-$$-$RANDOM"
"$tool" schematic resave "$dir/asio.kvs" "$dir/again.kvs" 2> "$dir/err" || fail "the hand-written schematic does not load"
cmp -s "$dir/asio.kvs" "$dir/again.kvs" || fail "the hand-written schematic is not what the tool writes"
[ -s "$dir/err" ] && fail "resave reported: $(cat "$dir/err")"
"$tool" schematic info "$dir/asio.kvs" > "$dir/out" 2> "$dir/err" || fail "info: $(cat "$dir/err")"
grep -q '^  \[0\] type 160 CInstASIOSoundOut "" at (2, 4)$' "$dir/out" || fail "info: $(cat "$dir/out")"
[ -s "$dir/err" ] && fail "info reported: $(cat "$dir/err")"
"$tool" play "$dir/asio.kvs" --seconds 1 > "$dir/out" 2> "$dir/err"
status=$?
[ $status -eq 1 ] || fail "play without a server gave status $status"
# One line says it: the driver, why it does not open and what to do.
[ "$(cat "$dir/err")" = 'Error: The ASIO driver "JACK" could not be opened: the JACK server is not running; start one, for example with "jackd -d alsa" (or "jackd -d dummy" without a sound card)' ] ||
    fail "no server: $(cat "$dir/err")"
# devices names the driver and says why it does not open.
"$tool" devices > "$dir/out" 2> "$dir/err" || fail "devices without a server: $(cat "$dir/err")"
grep -qx '  0: JACK (cannot be opened: the JACK server is not running; start one, .*)' "$dir/out" ||
    fail "devices without a server: $(cat "$dir/out")"
# The editor leaves it at that line too (here before it finds no display to show itself on).
DISPLAY= "$tool" edit "$dir/asio.kvs" > /dev/null 2> "$dir/err"
[ "$(grep -c 'JACK' "$dir/err")" -eq 1 ] || fail "edit without a server: $(cat "$dir/err")"
grep -qx 'Error: The ASIO driver "JACK" could not be opened: .*' "$dir/err" || fail "edit: $(cat "$dir/err")"

# A Direct Sound Out with no device selected (hand-written bytes: type 169 "" at (2, 4), width 12.0, height 8.0, no
# item selected), where PortAudio finds no device: without a sound card, and a HOME without an ALSA configuration.
printf '\x00\x00\x00\x00''\x01\x00''\x00\x00\x00\x41''\x00\x00\x00\x00\x00\x00\x00\x00''\x03Top''\x0a\x0a' > "$dir/ds.kvs"
printf '\x01''\xa9\x00\x02\x04\x00''\x00\x00\x40\x41''\x00\x00\x00\x41''\xff\xff\xff\xff' >> "$dir/ds.kvs"
printf '\x00\x00''\x06\x00\x00\x00''\x03\x00\x00\x00''\x00''\x00''\x00''\x00''\x00' >> "$dir/ds.kvs"
"$tool" schematic resave "$dir/ds.kvs" "$dir/ds_again.kvs" || fail "the Direct Sound Out schematic does not load"
cmp -s "$dir/ds.kvs" "$dir/ds_again.kvs" || fail "the Direct Sound Out schematic is not what the tool writes"
mkdir "$dir/home"
HOME="$dir/home" "$tool" devices > "$dir/out" 2> "$dir/err" || fail "devices: $(cat "$dir/err")"
grep -qx '  <no devices>' "$dir/out" || fail "PortAudio finds devices: $(cat "$dir/out")"
no_device='Direct Sound Out has no device to play on: PortAudio finds no output device; start a JACK server, for example with "jackd -d alsa" (or "jackd -d dummy" without a sound card)'
HOME="$dir/home" "$tool" play "$dir/ds.kvs" --seconds 1 > /dev/null 2> "$dir/err"
status=$?
[ $status -eq 1 ] || fail "play of the Direct Sound Out gave status $status"
[ "$(cat "$dir/err")" = "korvane play: $dir/ds.kvs selects no device that plays: $no_device" ] ||
    fail "play of the Direct Sound Out: $(cat "$dir/err")"
HOME="$dir/home" DISPLAY= "$tool" edit "$dir/ds.kvs" > /dev/null 2> "$dir/err"
grep -qxF "korvane edit: no sound: $no_device" "$dir/err" || fail "edit of the Direct Sound Out: $(cat "$dir/err")"
# Where PortAudio lists a device (a HOME whose ALSA configuration hints a file PCM), play says to choose one.
mkdir "$dir/pcm_home"
printf 'pcm.!default { type null }\npcm.korvanefile {\n  type file\n  slave.pcm "null"\n  file "%s"\n  format "raw"\n  hint { show on description "Korvane test file" }\n}\n' \
    "$dir/pcm_home/out.raw" > "$dir/pcm_home/.asoundrc"
HOME="$dir/pcm_home" "$tool" play "$dir/ds.kvs" --seconds 1 > /dev/null 2> "$dir/err"
status=$?
[ $status -eq 1 ] || fail "play of the Direct Sound Out without a choice gave status $status"
[ "$(cat "$dir/err")" = "korvane play: $dir/ds.kvs selects no device that plays: Direct Sound Out has no device selected: choose one in its list (korvane edit $dir/ds.kvs)" ] ||
    fail "play of the Direct Sound Out without a choice: $(cat "$dir/err")"

start_jack_server "$dir/jackd.log"
"$tool" devices > "$dir/out" 2> "$dir/err" || fail "devices: $(cat "$dir/err")"
grep -q '^  0: JACK: ' "$dir/out" || fail "the JACK driver did not open: $(cat "$dir/out")"
grep -q "BDB1539" "$dir/err" && fail "devices printed the database line: $(cat "$dir/err")"

"$tool" play "$dir/asio.kvs" --seconds 3 > "$dir/out" 2> "$dir/err"
status=$?
[ $status -eq 0 ] || fail "play gave status $status: $(cat "$dir/err")"
grep -qx "playing $dir/asio.kvs through ASIO Out" "$dir/out" || fail "play: $(cat "$dir/out")"
grep -q '^CPU load: ' "$dir/out" || fail "no meter: $(cat "$dir/out")"
grep '^CPU load: ' "$dir/out" | grep -Evx 'CPU load: (idle|[0-9]+\.[0-9]%)' && fail "meter lines: $(cat "$dir/out")"
grep -q "BDB1539" "$dir/err" && fail "play printed the database line: $(cat "$dir/err")"

# Starts play of FILE for ten minutes in the background ($player) and waits for its first meter line.
# The output is emptied first: the meter lines of an earlier play must not pass for this one's.
start_long_play() { # FILE
    : > "$dir/out"
    "$tool" play "$1" --seconds 600 > "$dir/out" 2> "$dir/err" &
    player=$!
    local deadline=$((SECONDS + 120))
    until grep -q '^CPU load: ' "$dir/out"; do
        [ $SECONDS -lt $deadline ] && kill -0 $player 2> /dev/null || fail "play of $1 did not start: $(cat "$dir/err")"
        sleep 0.2
    done
}

# The server goes away while play plays.
start_long_play "$dir/asio.kvs"
stop_jack_server
deadline=$((SECONDS + 120))
while kill -0 $player 2> /dev/null; do
    [ $SECONDS -lt $deadline ] || { kill $player; fail "play went on without its server"; }
    sleep 0.2
done
wait $player
status=$?
[ $status -eq 1 ] || fail "play without its server gave status $status"
grep -qx "korvane play: the JACK server has stopped; playing stops" "$dir/err" || fail "server gone: $(cat "$dir/err")"

# A Direct Sound Out on PortAudio's JACK device, its server ended by SIGTERM and by SIGKILL a few seconds after the
# play began: play notices it within seconds, says so and ends with status 1, by no signal.
for signal in TERM KILL; do
    start_jack_server "$dir/jackd.log"
    "$tool" devices > "$dir/devices" 2> "$dir/err" || fail "devices: $(cat "$dir/err")"
    device=$(sed -n '/^Direct Sound Out devices:$/,/^ASIO drivers:$/s/^  \([0-9]*\): system$/\1/p' "$dir/devices")
    [ -n "$device" ] || fail "PortAudio lists no JACK device: $(cat "$dir/devices")"
    # ds.kvs with that device's item selected.
    head -c 38 "$dir/ds.kvs" > "$dir/jack_ds.kvs"
    printf "\\x$(printf '%02x' "$device")"'\x00\x00\x00' >> "$dir/jack_ds.kvs"
    tail -c +43 "$dir/ds.kvs" >> "$dir/jack_ds.kvs"
    start_long_play "$dir/jack_ds.kvs"
    sleep 3
    kill -$signal "$jack_server_pid"
    wait "$jack_server_pid" 2> /dev/null
    jack_server_pid=
    deadline=$((SECONDS + 30))
    while kill -0 $player 2> /dev/null; do
        [ $SECONDS -lt $deadline ] || { kill -KILL $player; fail "SIG$signal: play went on for 30 s without its server: $(cat "$dir/err")"; }
        sleep 0.2
    done
    wait $player
    status=$?
    [ $status -eq 1 ] || fail "SIG$signal: play without its server gave status $status: $(cat "$dir/err")"
    # One line says it; no wait on the server that has gone is left behind and told.
    [ "$(grep -v BDB1539 "$dir/err")" = "korvane play: Direct Sound Out's device stopped playing: the JACK server has stopped; playing stops" ] ||
        fail "SIG$signal: server gone: $(cat "$dir/err")"
done
echo "ok"
