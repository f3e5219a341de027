# Sourced by the tool tests that need a JACK server: start_jack_server starts jackd with the dummy backend under a
# name of its own (no real-time scheduling, no sound card), exports JACK_DEFAULT_SERVER and waits until its socket
# takes clients; stop_jack_server stops it by its process id. A server that does not come fails the test.
# JACK keeps a machine-wide list of at most eight servers and frees the entry of a killed server only when one of the
# same name starts: killed servers leave it full. A server refused for that while no JACK server runs starts again on
# a new list.
# The wait looks for the server's socket rather than asking jack_lsp: the host's jack_lsp aborts when the i386
# clients (the programs under test) created the JACK metadata database first, in their own format.
jack_server_pid=
start_jack_server() { # LOG
    local name="korvane-test-$BASHPID-$RANDOM"
    export JACK_DEFAULT_SERVER="$name"
    launch_jack_server "$name" "$1" && return
    if grep -q "Too many servers already active" "$1" && ! pgrep -x jackd > /dev/null; then
        rm -f /dev/shm/jack-shm-registry
        launch_jack_server "$name" "$1" && return
    fi
    echo "FAIL: jackd with the dummy backend did not start: $(cat "$1")"
    exit 1
}
launch_jack_server() { # NAME LOG
    jackd --no-realtime -n "$1" -d dummy -r 44100 -p 256 > "$2" 2>&1 &
    jack_server_pid=$!
    local deadline=$((SECONDS + 120))
    until [ -S "/dev/shm/jack_$1_$(id -u)_0" ]; do
        if [ $SECONDS -ge $deadline ] || ! kill -0 "$jack_server_pid" 2> /dev/null; then
            stop_jack_server
            return 1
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
