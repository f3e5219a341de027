# Sourced by the tool tests that run the tool under strace. The sanitizer build's leak check stops the program's
# threads by tracing them itself, which a traced program refuses: traced runs go without it.
traced_asan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Whether the process stands stopped (by a SIGSTOP strace injected).
is_stopped() { [[ "$(cut -d ' ' -f 3 "/proc/$1/stat" 2> /dev/null)" == [tT] ]]; }

# The process strace (of process id TRACER) runs, once it stands stopped, in $stopped; empty where it ended or did
# not stop within a minute.
await_stop() { # TRACER
  stopped=""
  local child
  for _ in $(seq 600); do
    child=$(pgrep -P "$1")
    if [ -n "$child" ] && is_stopped "$child"; then
      stopped=$child
      return
    fi
    [ -d "/proc/$1" ] || return
    sleep 0.1
  done
}

# Continues the stopped process until it has ended, or kills it after SECONDS; false in that case. A SIGCONT that
# arrives while strace still delivers the SIGSTOP it injected is undone by that stop: the process is continued
# whenever it stands stopped.
continue_to_end() { # PID SECONDS
  for _ in $(seq $(($2 * 10))); do
    [ -d "/proc/$1" ] || return 0
    if is_stopped "$1"; then kill -CONT "$1" 2> /dev/null; fi
    sleep 0.1
  done
  [ -d "/proc/$1" ] || return 0
  kill -KILL "$1"
  return 1
}
