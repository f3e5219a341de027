#!/usr/bin/env bash
# korvane play of damaged sound-card designs while a JACK server runs: a Direct Sound Out that selects PortAudio's
# JACK device and an ASIO Out that selects the driver "JACK" (hand-written bytes; each plays whole), cut at every
# offset. A cut after the selection fails while the device already plays. Every run ends (no wait for a device
# callback that waits for the load), none by a signal, each with status 1 and the load's message (a cut too short
# to hold a bitmap store and a module record is "not a schematic").
set -u
tool=$1
dir=$(mktemp -d)
source "$(dirname "$0")/jack_server.sh"
trap 'stop_jack_server; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export KORVANE_CONFIG_DIR="$dir/config"

start_jack_server "$dir/jackd.log"
"$tool" devices > "$dir/devices" 2> "$dir/err" || fail "devices: $(cat "$dir/err")"
device=$(sed -n '/^Direct Sound Out devices:$/,/^ASIO drivers:$/s/^  \([0-9]*\): system$/\1/p' "$dir/devices")
[ -n "$device" ] || fail "PortAudio lists no JACK device: $(cat "$dir/devices")"

# bitmap store | type id 1 | zoom 8.0 | origin 0, 0 | "Top" | (10, 10) | 1 component: TYPE "" at (2, 4): width
# 12.0, height 8.0, item SELECTED selected[, 0 channel inputs (ASIO Out)] | 0 links | width 6 | height 3 | no sync
# id | no panel | no records | flags 0
design() { # FILE TYPE_BYTE SELECTED_BYTE EXTRA
    printf '\x00\x00\x00\x00''\x01\x00''\x00\x00\x00\x41''\x00\x00\x00\x00\x00\x00\x00\x00''\x03Top''\x0a\x0a' > "$1"
    printf "\\x01\\x$2\\x00\\x02\\x04\\x00"'\x00\x00\x40\x41''\x00\x00\x00\x41'"\\x$3\\x00\\x00\\x00$4" >> "$1"
    printf '\x00\x00''\x06\x00\x00\x00''\x03\x00\x00\x00''\x00''\x00''\x00''\x00''\x00' >> "$1"
}
design "$dir/ds.kvs" a9 "$(printf '%02x' "$device")" ''
design "$dir/asio.kvs" a0 00 '\x00\x00\x00\x00'

# Whole, each plays through its device.
for name in ds asio; do
    timeout 120 "$tool" play "$dir/$name.kvs" --seconds 0 > "$dir/out" 2> "$dir/err"
    status=$?
    [ $status -eq 0 ] || fail "$name.kvs whole gave status $status: $(cat "$dir/err")"
    grep -qx "playing $dir/$name.kvs through \(Direct Sound\|ASIO\) Out" "$dir/out" || fail "$name.kvs: $(cat "$dir/out")"
done

# One cut: NAME OFFSET; prints "NAME OFFSET STATUS LAST-LINE-OF-ERRORS". The timeout only turns a hang into status
# 124. Each cut runs once: an end by a signal or a sanitizer's report fails the test, whoever's code it came from.
cut_run() {
    local cut="$dir/$1-$2.kvs" status
    head -c "$2" "$dir/$1.kvs" > "$cut"
    timeout 120 "$tool" play "$cut" --seconds 0 < /dev/null > /dev/null 2> "$cut.err"
    status=$?
    echo "$1 $2 $status $(tail -n 1 "$cut.err")"
}
# The cuts run one after another on the one server, so that no other client comes or goes while a run closes: the
# JACK client library handles those notices on a thread that its close cancels at any point, and cancelled while it
# held the library's lock for them, it leaves jack_client_close waiting for that lock forever (the program would
# leave such a close behind after a few seconds and say so, which would fail the cut). Runs on servers of their own
# cannot go side by side either: the library names a client's socket after the client alone, so two runs' "korvane"
# clients take each other's socket whatever their servers.
for name in ds asio; do
    size=$(stat -c %s "$dir/$name.kvs")
    for ((offset = 0; offset < size; ++offset)); do cut_run "$name" "$offset"; done
done > "$dir/runs"

runs=$(wc -l < "$dir/runs")
[ "$runs" -eq $(($(stat -c %s "$dir/ds.kvs") + $(stat -c %s "$dir/asio.kvs"))) ] || fail "$runs runs: $(cat "$dir/runs")"
# A failure shows everything the run wrote to its standard error (a sanitizer's report, say), not only the last line.
while read -r name offset status message; do
    errors="$(cat "$dir/$name-$offset.kvs.err")"
    [ "$status" -eq 124 ] && fail "$name.kvs cut to $offset bytes did not end: $errors"
    [ "$status" -gt 128 ] && fail "$name.kvs cut to $offset bytes ended by signal $((status - 128)): $errors"
    grep -q "ERROR: AddressSanitizer\|runtime error:\|ERROR: LeakSanitizer" "$dir/$name-$offset.kvs.err" &&
        fail "$name.kvs cut to $offset bytes: a sanitizer's report: $errors"
    [ "$status" -eq 1 ] || fail "$name.kvs cut to $offset bytes gave status $status: $errors"
    [[ "$message" =~ ^korvane\ play:\ (archive:\ unexpected\ end\ of\ file|Schematic\ Load:\ |not\ a\ schematic:\ ) ]] ||
        fail "$name.kvs cut to $offset bytes: $errors"
done < "$dir/runs"
echo "ok"
