#!/usr/bin/env bash
# A save into what is not a regular file with one name goes as it is made (a file with two names once it is all made),
# in memory that does not grow with what it writes: a render of 300 seconds into a FIFO, a device or a file with two
# names holds no more memory files and resident memory than one of 30 seconds at the same point (its 200th write into
# the output, or 100th, where it is stopped), and the FIFO's reader has bytes by then. A reader that takes bytes,
# however few, keeps the save going: one that takes 100 bytes every 0.2 s from a pipe of one page or from a terminal
# gets every byte, and the render ends with status 0; an output that tells nothing of what it took (a pty's master)
# ends the save with a message that says so. A FIFO that no program reads, put where the path leads after the
# save has looked at it and before it opens it, ends the save with a message; it never waits without end.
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

# The tool rendering SECONDS of the plug-in into OUTPUT, run by the command given after them, if any (given "exec"
# first, in the background, the process started there becomes that command, and $! is its process id).
render() { # OUTPUT SECONDS [RUNNER...]
  local output=$1 seconds=$2
  shift 2
  "$@" "$tool" render "$work/plugin.so" "$output" --seconds "$seconds" --notes 48:0:1
}

# The bytes of the save's memory files of process PID, in $held.
measure_held() { # PID
  held=0
  local link
  for link in "/proc/$1"/fd/*; do
    [[ "$(readlink "$link")" == */memfd:korvane-save* ]] && held=$((held + $(stat -L -c %s "$link")))
  done
}

# Whether a descriptor of process PID leads to PATH.
leads_to() { # PID PATH
  local link
  for link in "/proc/$1"/fd/*; do
    [ "$(readlink "$link")" = "$2" ] && return 0
  done
  return 1
}

# The size a WAV file's header gives for it.
wave_size() { # FILE
  echo $(($(od -An -tu4 -j4 -N4 "$1") + 8))
}

# ---- Memory and first bytes: each output, rendered for 30 and for 300 seconds under a trace of the calls on its path
# alone, which stops the tool at its 200th write into the output (early in either render; the file with two names
# keeps its old bytes until the render's are all made, and takes them then in pieces of 64 KiB: its 100th) and once it
# has closed the output (its second close there: the first is of the descriptor it looks with), its bytes all
# written. At the first stop the FIFO's reader has bytes; the memory files there (holding the render's bytes for the
# file with two names), and the most resident memory at the second, are no more
# for 300 seconds than for 30 (resident memory is as the system keeps it, which varies by some MiB from one run to
# another: a margin of 32 MiB, far below the 100 MiB a 300-second render writes) ----
declare -A held_at resident_at
for output in fifo device linked; do
  for seconds in 30 300; do
    case_name="$output, $seconds s"
    dir=$work/$output-$seconds
    mkdir "$dir"
    path=$dir/out
    reader=
    writes=200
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
      writes=100
      ;;
    esac
    render "$path" "$seconds" exec env ASAN_OPTIONS="$traced_asan" strace -f -qq -o "$dir/trace" -P "$path" \
      -e trace=write,close -e inject=write:signal=SIGSTOP:when="$writes" -e inject=close:signal=SIGSTOP:when=2 \
      > /dev/null 2> "$dir/err" &
    tracer=$!
    await_stop "$tracer" "$dir/trace" 0
    [ -n "$stopped" ] || { kill "$tracer" 2> /dev/null; fail "$case_name: the render never stopped: $(cat "$dir/err")"; }
    leads_to "$stopped" "$path" ||
      fail "$case_name: the render made fewer than $writes writes into the output before it closed it, at its end"
    measure_held "$stopped"
    held_at[$seconds]=$held
    if [ -n "$reader" ]; then
      for _ in $(seq 600); do
        [ -s "$dir/received" ] && break
        sleep 0.1
      done
      [ -s "$dir/received" ] || fail "$case_name: the reader got nothing by the render's ${writes}th write"
    fi
    # On to the second stop (a SIGCONT that comes while strace still delivers the first stop is undone by it).
    end=$((SECONDS + 600))
    while leads_to "$stopped" "$path" && [ "$SECONDS" -lt "$end" ]; do
      seen=$(stops_in "$dir/trace")
      kill -CONT "$stopped"
      await_stop "$tracer" "$dir/trace" "$seen"
      [ -n "$stopped" ] || fail "$case_name: the render ended without closing the output: $(cat "$dir/err")"
    done
    resident_at[$seconds]=$(awk '/^VmHWM:/ { print $2 }' "/proc/$stopped/status")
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
  [ "${resident_at[300]}" -le $((resident_at[30] + 32768)) ] ||
    fail "$output: at most ${resident_at[300]} kB resident in 300 s, ${resident_at[30]} kB in 30 s"
done

# ---- A slow reader: 100 bytes every 0.2 s from a pipe of one page, which says it has room only once all of that
# page is free (every 8 seconds), and from a terminal (a pty in raw mode, its master read so), whose buffers (some
# 16 KiB) make room a few KiB at a time, once its reader has taken nearly all it holds (every 7 seconds once they are
# full): the render into each is more than it holds ----
# The tool's render of SECONDS into its standard output, KIND (pipe or pty), read 100 bytes every 0.2 s into OUTPUT.
slow_reader() { # KIND SECONDS OUTPUT
  perl -e '
    my $kind = shift @ARGV;
    my ($from, $to);
    if ($kind eq "pipe") {
      pipe($from, $to) or die "pipe: $!";
      fcntl($to, 1031, 4096) == 4096 or die "F_SETPIPE_SZ: $!";
    } else {
      open($from, "+<", "/dev/ptmx") or die "ptmx: $!";
      my $unlock = pack("i", 0);
      ioctl($from, 0x40045431, $unlock) or die "TIOCSPTLCK: $!";
      my $number = pack("i", 0);
      ioctl($from, 0x80045430, $number) or die "TIOCGPTN: $!";
      open($to, "+<", "/dev/pts/" . unpack("i", $number)) or die "pts: $!";
      @ARGV = ("sh", "-c", "stty raw -echo && exec \"\$@\"", "sh", @ARGV);
    }
    defined(my $pid = fork) or die "fork: $!";
    if (!$pid) {
      close $from;
      open(STDIN, "<&", $to) or die "dup: $!";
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
  ' "$1" "$tool" render "$work/plugin.so" /dev/stdout --seconds "$2" --notes 48:0:1 > "$3" 2> "$3.err"
}
while read -r kind seconds holds; do
  render "$work/expected.wav" "$seconds" > /dev/null || fail "a render into a file"
  slow_reader "$kind" "$seconds" "$work/slow.wav"
  status=$?
  [ "$status" -eq 0 ] || fail "a $kind reader taking 100 bytes every 0.2 s: status $status: $(cat "$work/slow.wav.err")"
  [ "$(stat -c %s "$work/expected.wav")" -gt "$holds" ] || fail "the render fits in the $kind"
  cmp -s "$work/slow.wav" "$work/expected.wav" ||
    fail "a $kind reader taking 100 bytes every 0.2 s got $(stat -c %s "$work/slow.wav") bytes, not the render's"
done << 'CASES'
pipe 0.02 4096
pty 0.12 32768
CASES

# ---- An output that tells nothing of what it took: a new pty's master (/dev/ptmx), whose terminal no program reads.
# Its buffers full, the render ends within a minute with status 1 and a message that says so, not that a reader read
# nothing ----
timeout 60 "$tool" render "$work/plugin.so" /dev/ptmx --seconds 1 > /dev/null 2> "$work/ptmx.err"
status=$?
[ "$status" -eq 1 ] || fail "a render into /dev/ptmx: status $status: $(cat "$work/ptmx.err")"
grep -qF 'cannot write "/dev/ptmx": it took nothing that could be seen for 5 seconds' "$work/ptmx.err" ||
  fail "a render into /dev/ptmx: $(cat "$work/ptmx.err")"

# ---- A FIFO nobody reads, put where the path leads between the save's look at it (its open of the path alone, where
# the tool is stopped) and its open for writing: the path is a link to a file, which another program points at the
# FIFO meanwhile (a file put in place of the linked file is found by the look's own check). A resave and a render,
# each of which replaces the file, end with status 1 and a message that names the path; the link, the FIFO and the
# file stay as they were made and nothing is left beside them.
for kind in resave render; do
  dir=$work/swapped-$kind
  mkdir "$dir"
  printf 'old' > "$dir/file"
  mkfifo "$dir/fifo"
  ln -s file "$dir/a"
  traced=(exec env ASAN_OPTIONS="$traced_asan" strace -f -qq -o "$work/trace-$kind" -P "$dir/a" -e trace=openat
    -e inject=openat:signal=SIGSTOP:when=1)
  if [ "$kind" = resave ]; then
    "${traced[@]}" "$tool" schematic resave "$design" "$dir/a" > /dev/null 2> "$work/err" &
  else
    render "$dir/a" 1 "${traced[@]}" > /dev/null 2> "$work/err" &
  fi
  tracer=$!
  await_stop "$tracer" "$work/trace-$kind" 0
  [ -n "$stopped" ] || { kill "$tracer" 2> /dev/null; fail "the $kind never stopped at its look at the path: $(cat "$work/err")"; }
  ln -sfn fifo "$dir/a"
  continue_to_end "$stopped" 60 || fail "the $kind into a FIFO put where the path leads waited (killed after a minute)"
  wait "$tracer"
  status=$?
  [ "$status" -eq 1 ] || fail "the $kind into a FIFO put where the path leads: status $status: $(cat "$work/err")"
  grep -qF "cannot write \"$dir/a\": another program put another file in its place during the save" "$work/err" ||
    fail "the $kind into a FIFO put where the path leads: $(cat "$work/err")"
  [ "$(readlink "$dir/a")" = fifo ] && [ -p "$dir/fifo" ] && [ "$(cat "$dir/file")" = old ] &&
    [ "$(ls -A "$dir" | tr '\n' ' ')" = "a fifo file " ] || fail "the $kind left: $(ls -lA "$dir")"
done
echo ok
