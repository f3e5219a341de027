#!/usr/bin/env bash
# A save into what is not a regular file with one name goes as it is made, in memory that does not grow with what it
# writes: a render of 300 seconds into a FIFO, a device or a file with two names holds no more memory files and
# resident memory than one of 30 seconds at the same point (its 200th write into the output, where it is stopped),
# and the FIFO's reader has bytes by then. A reader that takes bytes, however few, keeps the save going: one that
# takes 100 bytes every 0.2 s from a pipe of one page gets every byte, and the render ends with status 0. A FIFO that
# no program reads, put at the path after the save has looked at it and before it opens it, ends the save with a
# message; it never waits without end.
set -u
tool=$1
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export KORVANE_CONFIG_DIR="$work/config"
fail() { echo "FAIL: $*"; exit 1; }
source "$(dirname "$0")/traced.sh"
design=$examples/poly-saw.kvs
"$tool" export "$design" "$work/plugin.so" --id PSaw > /dev/null || fail "export"

# The tool rendering SECONDS of the plug-in into OUTPUT, run by the command given after them, if any.
render() { # OUTPUT SECONDS [RUNNER...]
  local output=$1 seconds=$2
  shift 2
  "$@" "$tool" render "$work/plugin.so" "$output" --seconds "$seconds" --notes 48:0:1
}

# The bytes of the save's memory files and the resident memory (kB) of process PID, in $held and $resident.
measure() { # PID
  held=0
  local link
  for link in "/proc/$1"/fd/*; do
    [[ "$(readlink "$link")" == memfd:korvane-save* ]] && held=$((held + $(stat -L -c %s "$link")))
  done
  resident=$(awk '/^VmRSS:/ { print $2 }' "/proc/$1/status")
}

# The size a WAV file's header gives for it.
wave_size() { # FILE
  echo $(($(od -An -tu4 -j4 -N4 "$1") + 8))
}

# ---- Memory and first bytes: each output, rendered for 30 and for 300 seconds, the tool stopped at its 200th write
# into the output (a trace of the writes into its path alone) ----
declare -A held_at resident_at
for output in fifo device linked; do
  for seconds in 30 300; do
    case_name="$output, $seconds s"
    dir=$work/$output-$seconds
    mkdir "$dir"
    path=$dir/out
    reader=
    case $output in
    fifo)
      mkfifo "$path"
      cat "$path" > "$dir/received" &
      reader=$!
      ;;
    device) mknod "$path" c 1 3 ;;
    linked)
      printf 'old' > "$path"
      ln "$path" "$dir/second"
      ;;
    esac
    render "$path" "$seconds" env ASAN_OPTIONS="$traced_asan" strace -f -qq -o /dev/null -P "$path" -e trace=write \
      -e inject=write:signal=SIGSTOP:when=200 > /dev/null 2> "$dir/err" &
    tracer=$!
    await_stop "$tracer"
    [ -n "$stopped" ] || { kill "$tracer" 2> /dev/null; fail "$case_name: the render never stopped at its 200th write into the output: $(cat "$dir/err")"; }
    measure "$stopped"
    held_at[$seconds]=$held
    resident_at[$seconds]=$resident
    if [ -n "$reader" ]; then
      for _ in $(seq 600); do
        [ -s "$dir/received" ] && break
        sleep 0.1
      done
      [ -s "$dir/received" ] || fail "$case_name: the reader got nothing by the render's 200th write"
    fi
    continue_to_end "$stopped" 600 || fail "$case_name: the continued render did not end in 600 seconds"
    wait "$tracer" || fail "$case_name: $(cat "$dir/err")"
    case $output in
    fifo)
      wait "$reader"
      [ "$(stat -c %s "$dir/received")" = "$(wave_size "$dir/received")" ] ||
        fail "$case_name: the reader got $(stat -c %s "$dir/received") bytes, the header says $(wave_size "$dir/received")"
      ;;
    device) [ -c "$path" ] || fail "$case_name: the device was replaced" ;;
    linked)
      [ "$(stat -c %s "$path")" = "$(wave_size "$path")" ] && cmp -s "$path" "$dir/second" &&
        [ "$(stat -c %h "$path")" = 2 ] || fail "$case_name: $(ls -li "$dir")"
      ;;
    esac
    rm -r "$dir"
  done
  [ "${held_at[300]}" -le "${held_at[30]}" ] ||
    fail "$output: memory files of ${held_at[300]} bytes in 300 s, ${held_at[30]} in 30 s"
  [ "${resident_at[300]}" -le $((resident_at[30] + 4096)) ] ||
    fail "$output: ${resident_at[300]} kB resident in 300 s, ${resident_at[30]} kB in 30 s"
done

# ---- A slow reader: 100 bytes every 0.2 s from a pipe of one page, which says it has room only once all of that
# page is free (every 8 seconds) ----
render "$work/expected.wav" 0.02 > /dev/null || fail "a render into a file"
perl -e '
  pipe(my $from, my $to) or die "pipe: $!";
  fcntl($to, 1031, 4096) == 4096 or die "F_SETPIPE_SZ: $!";
  defined(my $pid = fork) or die "fork: $!";
  if (!$pid) {
    close $from;
    open(STDOUT, ">&", $to) or die "dup: $!";
    exec @ARGV or die "exec: $!";
  }
  close $to;
  while (sysread($from, my $piece, 100)) {
    print $piece;
    select(undef, undef, undef, 0.2);
  }
  waitpid($pid, 0);
  exit(($? & 127) ? 128 + ($? & 127) : $? >> 8);
' "$tool" render "$work/plugin.so" /dev/stdout --seconds 0.02 --notes 48:0:1 > "$work/slow.wav" 2> "$work/slow.err"
status=$?
[ "$status" -eq 0 ] || fail "a reader taking 100 bytes every 0.2 s: status $status: $(cat "$work/slow.err")"
[ "$(stat -c %s "$work/expected.wav")" -gt 4096 ] || fail "the render fits in the pipe"
cmp -s "$work/slow.wav" "$work/expected.wav" ||
  fail "a reader taking 100 bytes every 0.2 s got $(stat -c %s "$work/slow.wav") bytes, not the render's"

# ---- A FIFO nobody reads, put at the path between the save's look at it (its open of the path alone, where the
# tool is stopped) and its open for writing: a file replaced by a resave, a file with two names written in place by a
# render. The save ends with status 1 and a message that names the path, the FIFO stays and nothing is left beside it.
for kind in resave render; do
  dir=$work/swapped-$kind
  mkdir "$dir"
  printf 'old' > "$dir/a"
  names="a "
  [ "$kind" = render ] && ln "$dir/a" "$dir/b" && names="a b "
  traced=(env ASAN_OPTIONS="$traced_asan" strace -f -qq -o /dev/null -P "$dir/a" -e trace=openat
    -e inject=openat:signal=SIGSTOP:when=1)
  if [ "$kind" = resave ]; then
    "${traced[@]}" "$tool" schematic resave "$design" "$dir/a" > /dev/null 2> "$work/err" &
  else
    render "$dir/a" 1 "${traced[@]}" > /dev/null 2> "$work/err" &
  fi
  tracer=$!
  await_stop "$tracer"
  [ -n "$stopped" ] || { kill "$tracer" 2> /dev/null; fail "the $kind never stopped at its look at the path: $(cat "$work/err")"; }
  rm "$dir/a"
  mkfifo "$dir/a"
  continue_to_end "$stopped" 60 || fail "the $kind into a FIFO put at the path waited (killed after a minute)"
  wait "$tracer"
  status=$?
  [ "$status" -eq 1 ] || fail "the $kind into a FIFO put at the path: status $status: $(cat "$work/err")"
  grep -qF "cannot write \"$dir/a\": another program put another file in its place during the save" "$work/err" ||
    fail "the $kind into a FIFO put at the path: $(cat "$work/err")"
  [ -p "$dir/a" ] && [ "$(ls -A "$dir" | tr '\n' ' ')" = "$names" ] || fail "the $kind left: $(ls -lA "$dir")"
done
echo ok
