# Sourced by the tool tests that run the tool under strace. The sanitizer build's leak check stops the program's
# threads by tracing them itself, which a traced program refuses: traced runs go without it.
traced_asan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Whether the process stands stopped (by a SIGSTOP strace injected); whether it has ended (gone, or a zombie no one
# has waited for yet).
is_stopped() { [[ "$(cut -d ' ' -f 3 "/proc/$1/stat" 2> /dev/null)" == [tT] ]]; }
has_ended() { [[ "$(cut -d ' ' -f 3 "/proc/$1/stat" 2> /dev/null)" =~ ^[ZX]?$ ]]; }

# The process strace (of process id TRACER) runs, once it stands stopped, in $stopped; empty where it ended or did
# not stop within two minutes. A process strace traces also stands stopped for a moment at each call it makes: where
# strace writes its trace into TRACE, the stop waited for is one that trace tells of beyond the first SEEN (strace
# writes a line for each thread a signal stops).
await_stop() { # TRACER [TRACE SEEN]
  stopped=""
  local child end=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$end" ]; do
    child=$(pgrep -P "$1")
    if [ -n "$child" ] && is_stopped "$child" && { [ $# -eq 1 ] || [ "$(stops_in "$2")" -gt "$3" ]; }; then
      stopped=$child
      return
    fi
    has_ended "$1" && return
    sleep 0.1
  done
}

# The lines of a trace that tell of a thread stopped by a signal.
stops_in() { # TRACE
  grep -c -e '--- stopped by SIG' "$1" 2> /dev/null
}

# Continues the stopped process until it has ended, or kills it after SECONDS; false in that case. A SIGCONT that
# arrives while strace still delivers the SIGSTOP it injected is undone by that stop: the process is continued
# whenever it stands stopped.
continue_to_end() { # PID SECONDS
  local end=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$end" ]; do
    has_ended "$1" && return 0
    if is_stopped "$1"; then kill -CONT "$1" 2> /dev/null; fi
    sleep 0.1
  done
  has_ended "$1" && return 0
  kill -KILL "$1"
  return 1
}
