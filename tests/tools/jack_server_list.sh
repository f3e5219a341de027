#!/usr/bin/env bash
# The tool tests' JACK server on a machine where servers were killed before (a test of a server that goes away, a
# session that ended with its servers running): JACK's list of servers holds at most eight, and a killed server's
# entry stays. The test server still starts, and korvane lists its device.
set -u
tool=$1
dir=$(mktemp -d)
source "$(dirname "$0")/jack_server.sh"
prefix="korvane-killed-$$-"
trap 'stop_jack_server; rm -f /dev/shm/*"$prefix"*; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export KORVANE_CONFIG_DIR="$dir/config"

# Eight servers started and killed fill the list (or it is full already, and the rest are refused).
for i in 1 2 3 4 5 6 7 8; do
    name="$prefix$i"
    jackd --no-realtime -n "$name" -d dummy > /dev/null 2>&1 &
    pid=$!
    deadline=$((SECONDS + 60))
    until [ -S "/dev/shm/jack_${name}_$(id -u)_0" ] || ! kill -0 "$pid" 2> /dev/null || [ $SECONDS -ge $deadline ]; do
        sleep 0.05
    done
    kill -KILL "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
done

start_jack_server "$dir/jackd.log"
"$tool" devices > "$dir/devices" 2> "$dir/err" || fail "devices: $(cat "$dir/err")"
grep -q '^  [0-9]*: system$' "$dir/devices" || fail "PortAudio lists no JACK device: $(cat "$dir/devices")"
echo "ok"
