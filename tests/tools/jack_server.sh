# Sourced by the tool tests that need a JACK server: start_jack_server starts jackd with the dummy backend under a
# name of its own (no real-time scheduling, no sound card), exports JACK_DEFAULT_SERVER and waits until its socket
# takes clients; stop_jack_server stops it by its process id. A server that does not come fails the test.
# JACK keeps a machine-wide list of at most eight servers and frees the entry of a killed server only when one of the
# same name starts: a server started while no JACK server runs starts a new list, which killed servers leave full.
# The wait looks for the server's socket rather than asking jack_lsp: the host's jack_lsp aborts when the i386
# clients (the programs under test) created the JACK metadata database first, in their own format.
jack_server_pid=
start_jack_server() { # LOG
    local name="korvane-test-$BASHPID-$RANDOM"
    pgrep -x jackd > /dev/null || rm -f /dev/shm/jack-shm-registry
    jackd --no-realtime -n "$name" -d dummy -r 44100 -p 256 > "$1" 2>&1 &
    jack_server_pid=$!
    export JACK_DEFAULT_SERVER="$name"
    local deadline=$((SECONDS + 120))
    until [ -S "/dev/shm/jack_${name}_$(id -u)_0" ]; do
        if [ $SECONDS -ge $deadline ] || ! kill -0 "$jack_server_pid" 2> /dev/null; then
            echo "FAIL: jackd with the dummy backend did not start: $(cat "$1")"
            exit 1
        fi
        sleep 0.2
    done
}
stop_jack_server() {
    if [ -n "$jack_server_pid" ]; then
        kill "$jack_server_pid" 2> /dev/null
        wait "$jack_server_pid" 2> /dev/null
        jack_server_pid=
    fi
}
