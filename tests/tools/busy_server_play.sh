#!/usr/bin/env bash
# korvane play of a Direct Sound Out on PortAudio's JACK device, again and again, while another client of the server
# registers, connects and removes a port every 20 ms all the while: every run ends within the
# bounds of its waits on the server, by no signal (none dies at its end while a call it left behind is still inside
# the sound libraries), and says what is true: it plays, or it names the wait that passed its bound and does not
# advise starting the server that runs. So does a run against the server once it stops answering altogether.
set -u
tool=$1
churn=$2
dir=$(mktemp -d)
source "$(dirname "$0")/jack_server.sh"
churn_pid=
stop_churn() {
    if [ -n "$churn_pid" ]; then
        kill "$churn_pid" 2> /dev/null
        wait "$churn_pid" 2> /dev/null
        churn_pid=
    fi
}
trap 'stop_churn; stop_jack_server; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export KORVANE_CONFIG_DIR="$dir/config"
rounds=8
# A run waits on the server at most five times (a device query's start and end, the stream's start and open, its
# close), each at most 5 s; the rest is loading and a second of play, slow under an emulator.
bound=90

start_jack_server "$dir/jackd.log"
"$tool" devices > "$dir/devices" 2> "$dir/err" || fail "devices: $(cat "$dir/err")"
device=$(sed -n '/^Direct Sound Out devices:$/,/^ASIO drivers:$/s/^  \([0-9]*\): system$/\1/p' "$dir/devices")
[ -n "$device" ] || fail "PortAudio lists no JACK device: $(cat "$dir/devices")"
# bitmap store | type id 1 | zoom 8.0 | origin 0, 0 | "Top" | (10, 10) | 1 component: type 169 (Direct Sound Out)
# "" at (2, 4): width 12.0, height 8.0, the JACK device's item selected | 0 links | width 6 | height 3 | no sync id |
# no panel | no records | flags 0
printf '\x00\x00\x00\x00''\x01\x00''\x00\x00\x00\x41''\x00\x00\x00\x00\x00\x00\x00\x00''\x03Top''\x0a\x0a' > "$dir/ds.kvs"
printf '\x01''\xa9\x00\x02\x04\x00''\x00\x00\x40\x41''\x00\x00\x00\x41'"\\x$(printf '%02x' "$device")"'\x00\x00\x00' >> "$dir/ds.kvs"
printf '\x00\x00''\x06\x00\x00\x00''\x03\x00\x00\x00''\x00''\x00''\x00''\x00''\x00' >> "$dir/ds.kvs"

"$churn" --ports 20 > /dev/null 2>&1 &
churn_pid=$!
for ((round = 0; round < rounds; ++round)); do
    timeout -s KILL $bound "$tool" play "$dir/ds.kvs" --seconds 1 < /dev/null > "$dir/out" 2> "$dir/err"
    status=$?
    errors="round $round, status $status: $(cat "$dir/out" "$dir/err")"
    [ $status -eq 137 ] && fail "a run did not end within $bound s: $errors"
    [ $status -gt 128 ] && fail "a run ended by signal $((status - 128)): $errors"
    grep -q "start a JACK server\|start one" "$dir/err" && fail "a run advised starting the server that runs: $errors"
    if [ $status -eq 0 ]; then
        grep -qx "playing $dir/ds.kvs through Direct Sound Out" "$dir/out" || fail "$errors"
    else
        [ $status -eq 1 ] || fail "$errors"
        grep -q " did not end within 5 seconds" "$dir/err" || fail "a failed run does not say why: $errors"
    fi
    kill -0 "$jack_server_pid" 2> /dev/null || fail "the server ended: $(cat "$dir/jackd.log")"
done
stop_churn

# A server that stops answering altogether (SIGSTOP): the run ends within its bounds with status 1, naming the wait
# that passed (PortAudio's start, the first), and advises no server.
kill -STOP "$jack_server_pid"
timeout -s KILL $bound "$tool" play "$dir/ds.kvs" --seconds 1 < /dev/null > "$dir/out" 2> "$dir/err"
status=$?
kill -CONT "$jack_server_pid"
errors="status $status: $(cat "$dir/out" "$dir/err")"
[ $status -eq 1 ] || fail "a run against a server that does not answer: $errors"
grep -qx "Sound card: PortAudio's initialisation did not end within 5 seconds; .*" "$dir/err" ||
    fail "a run against a server that does not answer: $errors"
grep -q "start a JACK server\|start one" "$dir/err" && fail "a run advised starting the server that runs: $errors"
echo "ok"
