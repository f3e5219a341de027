#!/usr/bin/env bash
# Saving writes the file the user named as opening it for writing would, though it replaces it whole: a resaved
# schematic, a rendered WAV and an exported plug-in saved through a symbolic link (and a chain of them) replace the file
# the link names and keep the link, a dangling link saves to the file it names, a loop of links fails; a file its user
# may not write is refused with the usual message; the replaced file keeps its owner and group where the system allows
# it (the superuser keeps both, a user the group it is a member of) and a save that cannot keep them goes through; a
# name of 255 bytes saves; the folder is synced after the rename; on a filesystem without permissions (such as FAT), a
# file is replaced though its permissions and owner cannot be set. A save keeps what the file is: a file with two names
# is written in place and both names hold the new bytes; a FIFO and a device stay what they are and receive the bytes
# (also /dev/null and /dev/stdout as a user); a file its user may write is saved in a folder that refuses a new file or
# the rename; the temporary a killed save leaves is as private as the file it was to replace; an in-place write that
# fills the disk leaves the old bytes and says so (also over a file with holes), and one of more than is held in memory
# keeps the old bytes whole when a file-size limit or a full disk refuses it or it is killed. /dev/stdout and its kind
# onto a regular file write where the descriptor stands, never replacing the file. A save writes only where its user
# pointed: a link another user made in a shared sticky folder is refused (links of one's own, or of the folder's owner,
# are followed), and so is a file or FIFO another user made there first; a FIFO that no program reads is refused after a
# short wait, a reader that stops reading ends the save with a message after a few seconds and a reader that leaves is a
# message, never SIGPIPE; an export refuses a pipe or a device at once; exports at once leave the folders in the
# settings as they were. An in-place save takes memory for what it writes, not for the old file. A save needs no /proc.
# A save into the descriptor of a deleted file is refused as such. The permission cases run the tool as the user nobody.
set -u
tool=$1
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
export KORVANE_CONFIG_DIR="$work/config"
fail() { echo "FAIL: $*"; exit 1; }
source "$(dirname "$0")/traced.sh"
design=$examples/poly-saw.kvs

# Nothing but the expected names in a folder (no temporary left behind).
holds() {
    local folder=$1
    shift
    [ "$(ls -A "$folder" | sort | tr '\n' ' ')" = "$(printf '%s\n' "$@" | sort | tr '\n' ' ')" ] ||
        fail "$folder holds: $(ls -A "$folder")"
}

# What each command writes, as it writes it to a plain file: a resaved schematic (the example saves back byte for
# byte), a rendered WAV, an exported plug-in and the chunk a render saves (its WAV goes to a name of its own); the
# tool run by the command that comes after the file, if any.
"$tool" export "$design" "$work/plugin.so" --id PSaw > /dev/null || fail "export"
save() {
    local kind=$1 out=$2
    shift 2
    case $kind in
    resave) "$@" "$tool" schematic resave "$design" "$out" ;;
    render) "$@" "$tool" render "$work/plugin.so" "$out" --seconds 0.05 --notes 48:0:0.05 ;;
    export) "$@" "$tool" export "$design" "$out" --id PSaw ;;
    chunk) "$@" "$tool" render "$work/plugin.so" "$(mktemp -u "$work/takes/XXXXXX.wav")" --seconds 0.05 --chunk-out "$out" ;;
    esac > /dev/null
}
mkdir "$work/expected"
mkdir -m 777 "$work/takes"
for kind in resave render export chunk; do
    save "$kind" "$work/expected/$kind" || fail "$kind to a plain file"
done
save export "$work/expected/again" && cmp -s "$work/expected/export" "$work/expected/again" ||
    fail "two exports differ"
save chunk "$work/expected/again" && cmp -s "$work/expected/chunk" "$work/expected/again" ||
    fail "two chunks differ"

# Links: the project folder holds links into a library folder.
for kind in resave render export; do
    lib=$work/links-$kind/lib project=$work/links-$kind/project
    mkdir -p "$lib" "$project"
    printf 'the shared design' > "$lib/shared"
    ln -s ../lib/shared "$project/link"
    ln -s link "$project/chain"
    ln -s ../lib/new "$project/dangling"
    for name in link chain dangling; do
        save "$kind" "$project/$name" || fail "$kind through $name"
    done
    [ "$(readlink "$project/link")" = ../lib/shared ] && [ "$(readlink "$project/chain")" = link ] &&
        [ "$(readlink "$project/dangling")" = ../lib/new ] || fail "$kind changed the links: $(ls -l "$project")"
    cmp -s "$lib/shared" "$work/expected/$kind" || fail "$kind did not write the linked file"
    cmp -s "$lib/new" "$work/expected/$kind" || fail "$kind did not write the file the dangling link names"
    holds "$lib" shared new
    holds "$project" link chain dangling
done
ln -s loop "$work/loop"
err=$("$tool" schematic resave "$design" "$work/loop" 2>&1 > /dev/null) && fail "a loop of links saved"
grep -qF "cannot open \"$work/loop\": Too many levels of symbolic links" <<< "$err" || fail "loop: $err"
[ "$(readlink "$work/loop")" = loop ] || fail "the loop was replaced"

# A save into a descriptor whose file was deleted (/proc/self/fd/3 of a file whose name is gone) is refused with that
# reason, and the file keeps its bytes.
for kind in resave render chunk; do
    exec 3<> "$work/deleted"
    printf 'old' >&3
    rm "$work/deleted"
    err=$(save "$kind" /proc/self/fd/3 2>&1)
    status=$?
    kept=$(cat /proc/self/fd/3)
    exec 3>&-
    [ "$status" -eq 1 ] || fail "$kind into a deleted file's descriptor: status $status: $err"
    grep -qF "cannot write \"/proc/self/fd/3\": it was deleted" <<< "$err" || fail "$kind into a deleted file: $err"
    [ "$kept" = old ] || fail "$kind wrote into the deleted file: $kept"
done

# The user nobody, in a folder of its own; with --groups, also a member of the group users.
mine=$work/nobody
mkdir -p "$mine/config"
chown -R nobody:nogroup "$mine"
as_nobody() {
    local groups=--clear-groups
    [ -n "$1" ] && groups=--groups=$1
    shift
    ${hidden[@]+"${hidden[@]}"} setpriv --reuid=nobody --regid=nogroup "$groups" env KORVANE_CONFIG_DIR="$mine/config" "$@"
}
as_nobody "" test -x "$tool" || fail "the user nobody cannot run $tool"

# A file nobody may not write is refused, by each command, and stays as it was.
for kind in resave render export; do
    printf 'read only' > "$mine/read-only"
    chown nobody:nogroup "$mine/read-only"
    chmod 444 "$mine/read-only"
    err=$(save "$kind" "$mine/read-only" as_nobody "" 2>&1)
    status=$?
    [ "$status" -eq 1 ] || fail "$kind of a read-only file: status $status: $err"
    grep -qF "cannot open \"$mine/read-only\": Permission denied" <<< "$err" || fail "$kind said: $err"
    cmp -s "$mine/read-only" <(printf 'read only') || fail "$kind wrote the read-only file"
    holds "$mine" config read-only
    rm "$mine/read-only"
done

# Owner, group and permissions of the replaced file: who saves (root, or nobody with the groups given), the file's
# owner, group and mode before, and after.
while read -r who groups before mode after; do
    printf 'old' > "$mine/owned"
    chown "$before" "$mine/owned"
    chmod "$mode" "$mine/owned"
    if [ "$who" = root ]; then
        save resave "$mine/owned" || fail "root's save of a file of $before"
    else
        save resave "$mine/owned" as_nobody "${groups#-}" || fail "nobody's save of a file of $before ($groups)"
    fi
    cmp -s "$mine/owned" "$work/expected/resave" || fail "the file of $before was not saved"
    [ "$(stat -c %U:%G:%a "$mine/owned")" = "$after:$mode" ] ||
        fail "$who ($groups) saved a file of $before: $(stat -c %U:%G:%a "$mine/owned"), not $after:$mode"
    rm "$mine/owned"
done << 'CASES'
root - nobody:users 640 nobody:users
nobody users nobody:users 664 nobody:users
nobody users root:users 664 nobody:users
nobody - root:users 666 nobody:nogroup
CASES
holds "$mine" config

# A name as long as names may be.
long=$(printf 'n%.0s' $(seq 251)).kvs
save resave "$work/$long" || fail "a name of 255 bytes"
cmp -s "$work/$long" "$work/expected/resave" || fail "the long name was not written"

# The rename is followed by a sync of the folder that holds the file (the tool traced, each thread to a file of its
# own, so that no call of another thread splits one in two; an emulator's calls on the tool's behalf are the tool's).
mkdir "$work/synced"
env ASAN_OPTIONS="$traced_asan" strace -ff -qq -o "$work/trace" \
    -e trace=rename,renameat,renameat2,open,openat,fsync \
    "$tool" schematic resave "$design" "$work/synced/design.kvs" > /dev/null || fail "traced save"
awk -v file="\"$work/synced/design.kvs\"" -v folder="\"$work/synced\"" '
    FNR == 1 { renamed = 0; descriptor = "" }
    !renamed && /rename/ && index($0, file) && / = 0$/ { renamed = 1; next }
    renamed && /O_DIRECTORY/ && index($0, folder ",") && / = [0-9]+$/ { descriptor = $NF; next }
    descriptor != "" && $0 ~ ("^fsync\\(" descriptor "\\) += 0$") { synced = 1 }
    END { exit !synced }' "$work"/trace.* ||
    fail "the folder was not synced after the rename: $(grep -hF "$work/synced" "$work"/trace.*)"

# A filesystem without permissions (FAT, some network shares) refuses to set them and the owner, with EPERM: the
# file is replaced all the same, by a save and an export (which gives its file permissions of its own). The tool runs
# traced with each such change refused, as such a filesystem refuses it; the trace shows the refusals happened.
for kind in resave export; do
    printf 'old' > "$work/$kind"
    chown nobody:users "$work/$kind"
    err=$(save "$kind" "$work/$kind" env ASAN_OPTIONS="$traced_asan" strace -f -qq -o "$work/refused" \
        -e trace=fchmod,fchown,fchown32 -e inject=fchmod,fchown,fchown32:error=EPERM 2>&1) || fail "$kind with permissions refused: $err"
    cmp -s "$work/$kind" "$work/expected/$kind" || fail "$kind with permissions refused did not write the file"
    for call in fchmod fchown; do
        grep -qE "^[0-9]+ +$call(32)?\(.* = -1 EPERM .*\(INJECTED\)$" "$work/refused" ||
            fail "$kind: no $call was refused: $(cat "$work/refused")"
    done
done

# A file with two names is one file after each command: both names hold the new bytes.
for kind in resave render export chunk; do
    linked=$work/linked-$kind
    mkdir "$linked"
    printf 'old' > "$linked/a"
    ln "$linked/a" "$linked/b"
    inode=$(stat -c %i "$linked/a")
    save "$kind" "$linked/a" || fail "$kind of a file with two names"
    for name in a b; do
        cmp -s "$linked/$name" "$work/expected/$kind" || fail "$kind: $name does not hold the new bytes"
    done
    [ "$(stat -c %i:%h "$linked/a")" = "$inode:2" ] && [ "$(stat -c %i "$linked/b")" = "$inode" ] ||
        fail "$kind: the two names are no longer one file: $(ls -li "$linked")"
    holds "$linked" a b
done

# An in-place save takes memory for what it writes, not for the size of the file it writes over: each command saves
# over a sparse file of 1 GiB with two names under a file-size limit of 64 MiB, or four times what it writes where
# that is more (the sanitizer build's plug-in is over 100 MiB); the memory files a save makes count against it as
# files on a disk do. That is far below the old file's size; both names then hold the new bytes.
limited() {
    (ulimit -f "$limit" && exec "$@")
}
for kind in resave render export chunk; do
    limit=$(( $(stat -c %s "$work/expected/$kind") * 4 / 1024 ))
    [ "$limit" -ge 65536 ] || limit=65536
    big=$work/big-$kind
    mkdir "$big"
    truncate -s 1G "$big/a"
    ln "$big/a" "$big/b"
    err=$(save "$kind" "$big/a" limited 2>&1)
    status=$?
    [ "$status" -eq 0 ] || fail "$kind over a sparse file of 1 GiB with two names: status $status: $err"
    for name in a b; do
        cmp -s "$big/$name" "$work/expected/$kind" || fail "$kind over 1 GiB: $name does not hold the new bytes"
    done
    [ "$(stat -c %h "$big/a")" = 2 ] || fail "$kind over 1 GiB: the two names are no longer one file"
    holds "$big" a b
done

# An in-place save of more than is held in memory keeps the file's old bytes until the new ones are all written: a
# render of 60 seconds (over 20 MiB) over a WAV of 30 MiB with two names, under a file-size limit of 20 MiB, is refused
# with the limit's reason, and killed halfway (at its 4000th write, past 8 MiB of the WAV) it is ended without a word,
# also where nobody saves in a folder of root's that refuses the file that holds the bytes (they are held in the
# temporary folder then); each way both names keep the old WAV and nothing is left beside them.
head -c 30M /dev/urandom > "$work/old.wav"
for how in limit kill refusing; do
    big=$work/big-wave-$how
    mkdir -m 755 "$big"
    cp "$work/old.wav" "$big/b.wav"
    ln "$big/b.wav" "$big/b2.wav"
    runner=()
    if [ "$how" = refusing ]; then
        chmod 666 "$big/b.wav"
        runner=(as_nobody "")
    fi
    if [ "$how" = limit ]; then
        err=$(limit=20480 limited "$tool" render "$work/plugin.so" "$big/b.wav" --seconds 60 2>&1 > /dev/null)
        status=$?
        [ "$status" -eq 1 ] || fail "a render of 20 MiB under a limit of 20 MiB: status $status: $err"
        grep -qF "cannot write \"$big/b.wav\": File too large" <<< "$err" ||
            fail "a render of 20 MiB under a limit of 20 MiB: $err"
    else
        "${runner[@]}" env ASAN_OPTIONS="$traced_asan" strace -f -qq -o /dev/null -e trace=write \
            -e inject=write:signal=KILL:when=4000 "$tool" render "$work/plugin.so" "$big/b.wav" --seconds 60 \
            > /dev/null 2> "$work/err"
        status=$?
        [ "$status" -eq 137 ] || fail "the render killed halfway ($how): status $status: $(cat "$work/err")"
    fi
    for name in b.wav b2.wav; do
        cmp -s "$big/$name" "$work/old.wav" || fail "the render $how changed $name: $(cmp "$big/$name" "$work/old.wav")"
    done
    [ "$(stat -c %h "$big/b.wav")" = 2 ] || fail "the render $how: the two names are no longer one file"
    holds "$big" b.wav b2.wav
    rm -r "$big"
done

# A FIFO with a reader, a null device and a full one (made in a folder of ours) stay what they are and receive the
# bytes, from root and from nobody (who may not make a file beside them); the full device refuses them, as a write
# to it does. The user nobody also saves to the system's /dev/null and to its own standard output, a pipe. (An
# export reads its file back, which a pipe or a device cannot answer.)
devices=$work/devices
mkdir "$devices"
mkfifo -m 666 "$devices/fifo"
mknod -m 666 "$devices/null" c 1 3
mknod -m 666 "$devices/full" c 1 7
for who in root nobody; do
    runner=()
    [ "$who" = nobody ] && runner=(as_nobody "")
    for kind in resave render chunk; do
        cat "$devices/fifo" > "$work/received" &
        reader=$!
        if ! save "$kind" "$devices/fifo" "${runner[@]}" || [ ! -p "$devices/fifo" ]; then
            kill "$reader"
            fail "$who's $kind to a FIFO: $(ls -l "$devices")"
        fi
        wait "$reader"
        cmp -s "$work/received" "$work/expected/$kind" || fail "$who's $kind: the FIFO's reader did not get the bytes"
        save "$kind" "$devices/null" "${runner[@]}" || fail "$who's $kind to a null device"
        [ -c "$devices/null" ] && [ "$(stat -c %t:%T "$devices/null")" = 1:3 ] ||
            fail "$who's $kind replaced the null device: $(ls -l "$devices")"
    done
    err=$(save resave "$devices/full" "${runner[@]}" 2>&1) && fail "$who's save to a full device succeeded"
    grep -qF "cannot write \"$devices/full\": No space left on device" <<< "$err" || fail "$who's save to full: $err"
    [ -c "$devices/full" ] || fail "$who's save replaced the full device"
    holds "$devices" fifo null full
done
for kind in resave render chunk; do
    save "$kind" /dev/null as_nobody "" || fail "nobody's $kind to /dev/null"
done
# (The pipe is nobody's own, made by a shell of nobody's.)
as_nobody "" sh -c '"$0" schematic resave "$1" /dev/stdout | cat' "$tool" "$design" |
    cmp -s - "$work/expected/resave" || fail "nobody's save to /dev/stdout"

# /dev/stdout, /dev/fd/1 and /proc/self/fd/1 name the tool's own standard output: where that is a regular file, the
# save goes where it stands, as the shell's `>` and `>>` write, and never replaces the file. A resave after a header
# in one redirection (`>`), and two renders added (`>>`) to a file that holds bytes already: every byte is kept, in
# order, in the very file.
descriptors=$work/descriptors
mkdir "$descriptors"
for name in /dev/stdout /dev/fd/1 /proc/self/fd/1; do
    { echo header; "$tool" schematic resave "$design" "$name" 2> "$work/err"; } > "$descriptors/two.kvs" ||
        fail "a resave to $name after a header: $(cat "$work/err")"
    { echo header; cat "$work/expected/resave"; } | cmp -s - "$descriptors/two.kvs" ||
        fail "a resave to $name after a header left $(head -c 40 "$descriptors/two.kvs" | od -c | head -n 2)"
    printf 'song' > "$descriptors/song.wav"
    inode=$(stat -c %i "$descriptors/song.wav")
    for _ in 1 2; do
        "$tool" render "$work/plugin.so" "$name" --seconds 0.05 --notes 48:0:0.05 >> "$descriptors/song.wav" \
            2> "$work/err" || fail "a render added to a file through $name: $(cat "$work/err")"
    done
    { printf 'song'; cat "$work/expected/render" "$work/expected/render"; } | cmp -s - "$descriptors/song.wav" ||
        fail "two renders added through $name left $(stat -c %s "$descriptors/song.wav") bytes"
    [ "$(stat -c %i "$descriptors/song.wav")" = "$inode" ] || fail "the renders through $name replaced the file"
    holds "$descriptors" two.kvs song.wav
done

# A FIFO that no program reads is waited for a few seconds, then refused with a message that names it (each save runs
# under a time limit far above that wait, so a save that waits without end fails the case); a reader that starts a
# moment after the save still gets the bytes. A reader that leaves after 10 bytes of a render (more bytes than a pipe
# holds) ends it with status 1 and a message, never with SIGPIPE (the tool gets the signal's default action, whatever
# this shell was given). From root and from nobody.
for who in root nobody; do
    runner=(env --default-signal=PIPE timeout 60)
    [ "$who" = nobody ] && runner=(as_nobody "" "${runner[@]}")
    err=$(save resave "$devices/fifo" "${runner[@]}" 2>&1)
    status=$?
    [ "$status" -eq 1 ] || fail "$who's save to a FIFO nobody reads: status $status: $err"
    grep -qF "cannot write \"$devices/fifo\": it is a pipe that no program reads" <<< "$err" ||
        fail "$who's save to a FIFO nobody reads: $err"
    save resave "$devices/fifo" "${runner[@]}" &
    saver=$!
    sleep 1
    timeout 60 cat "$devices/fifo" > "$work/received"
    wait "$saver" || fail "$who's save to a FIFO whose reader came a moment later"
    cmp -s "$work/received" "$work/expected/resave" || fail "$who's FIFO reader that came later did not get the bytes"
    timeout 60 head -c 10 "$devices/fifo" > "$work/received" &
    reader=$!
    err=$("${runner[@]}" "$tool" render "$work/plugin.so" "$devices/fifo" --seconds 2 2>&1 > /dev/null)
    status=$?
    wait "$reader"
    [ "$status" -eq 1 ] || fail "$who's render to a FIFO whose reader left: status $status: $err"
    grep -qF "cannot write \"$devices/fifo\": Broken pipe" <<< "$err" ||
        fail "$who's render to a reader that left: $err"
    [ "$(stat -c %s "$work/received")" = 10 ] || fail "$who's reader that left got $(stat -c %s "$work/received") bytes"
    # A reader that holds the FIFO open and never reads: the render (more bytes than a pipe holds) ends a few seconds
    # after the pipe is full, with a message, well within the time limit.
    sleep 600 < "$devices/fifo" &
    reader=$!
    err=$("${runner[@]}" "$tool" render "$work/plugin.so" "$devices/fifo" --seconds 2 2>&1 > /dev/null)
    status=$?
    kill "$reader"
    wait "$reader"
    [ "$status" -eq 1 ] || fail "$who's render to a FIFO whose reader never reads: status $status: $err"
    grep -qF "cannot write \"$devices/fifo\": the program that reads it has read nothing for 5 seconds" <<< "$err" ||
        fail "$who's render to a reader that never reads: $err"
    holds "$devices" fifo null full
done

# An export reads back what it wrote, which a pipe or a device cannot give: a FIFO with a reader, a null device and
# the system's /dev/null are refused at once (the export runs under a time limit), before anything is written.
for target in "$devices/fifo" "$devices/null" /dev/null; do
    reader=
    if [ -p "$target" ]; then
        timeout 60 cat "$target" > "$work/received" &
        reader=$!
    fi
    err=$(timeout 60 "$tool" export "$design" "$target" --id PSaw 2>&1 > /dev/null)
    status=$?
    if [ -n "$reader" ]; then
        # The reader waits for a writer; it got nothing if none came.
        kill "$reader" 2> /dev/null
        wait "$reader"
        [ ! -s "$work/received" ] || fail "an export to $target wrote into the FIFO"
    fi
    [ "$status" -eq 1 ] || fail "an export to $target: status $status: $err"
    refusal="is not a regular file (such as a pipe or a device); an export writes a file and reads it back"
    grep -qxF "korvane export: $target $refusal" <<< "$err" || fail "an export to $target: $err"
done
holds "$devices" fifo null full

# Links in a shared folder (sticky and writable by all, as /tmp is) are followed as the kernel follows them where it
# protects them, whatever this system's setting: a link of nobody's there, to a file in a folder of root's alone or
# dangling, is refused to root by each command, with a message that names it; the file it names stays as it was, the
# file a dangling one names is not made, and nothing is left beside the links. Root's own link there, nobody's own
# link saved by nobody, and root's save through a link of the folder's owner are followed as links are.
private=$work/private
mkdir -m 700 "$private"
printf 'root only' > "$private/file"
for owner in root nobody; do
    mkdir -m 1777 "$work/sticky-$owner"
    chown "$owner" "$work/sticky-$owner"
done
sticky=$work/sticky-root
plant() { # LINK NAMED-FILE OWNER
    ln -s "$2" "$1" && chown -h "$3" "$1"
}
for kind in resave render export chunk; do
    plant "$sticky/$kind-planted" "$private/file" nobody
    plant "$sticky/$kind-dangling" "$private/$kind-made" nobody
    for name in planted dangling; do
        err=$(save "$kind" "$sticky/$kind-$name" 2>&1)
        status=$?
        [ "$status" -eq 1 ] || fail "root's $kind through nobody's $name link: status $status: $err"
        grep -qF "cannot open \"$sticky/$kind-$name\": Permission denied" <<< "$err" ||
            fail "root's $kind through nobody's $name link: $err"
        [ -L "$sticky/$kind-$name" ] || fail "root's $kind replaced nobody's $name link"
    done
    cmp -s "$private/file" <(printf 'root only') || fail "root's $kind through nobody's link changed the file it names"
done
holds "$private" file
holds "$sticky" {resave,render,export,chunk}-{planted,dangling}
# Who saves, the link's owner, the folder's owner and where the link leads.
while read -r who owner folder named; do
    link=$work/sticky-$folder/$who-through-$owner
    plant "$link" "$work/$named" "$owner"
    runner=()
    [ "$who" = nobody ] && runner=(as_nobody "")
    for kind in resave render; do
        err=$(save "$kind" "$link" "${runner[@]}" 2>&1) ||
            fail "$who's $kind through $owner's link in $folder's folder: $err"
        cmp -s "$work/$named" "$work/expected/$kind" || fail "$who's $kind through $owner's link did not write $named"
        [ "$(readlink "$link")" = "$work/$named" ] || fail "$who's $kind replaced $owner's link"
    done
done << 'CASES'
root root root private/root-own
nobody nobody root nobody/nobody-own
root nobody nobody private/folder-owner
CASES
holds "$private" file root-own folder-owner

# A file or FIFO another user made first in a shared folder is refused as the kernel refuses to open one there for
# creation where it protects them, whatever this system's setting: nobody's file of mode 666 and nobody's FIFO (with
# a reader waiting) in a sticky folder of root's that all may write are refused to root by each command, with a
# message that names them; the file keeps its bytes, inode, owner and mode, and the FIFO's reader gets nothing.
# Nobody's save into its own file there, root's into its own and root's into nobody's file in a sticky folder of
# nobody's are written.
first=$work/made-first
mkdir -m 1777 "$first"
mkfifo -m 666 "$first/fifo"
chown nobody:nogroup "$first/fifo"
for kind in resave render export chunk; do
    printf 'theirs' > "$first/file"
    chown nobody:nogroup "$first/file"
    chmod 666 "$first/file"
    before=$(stat -c %i:%U:%G:%a "$first/file")
    err=$(save "$kind" "$first/file" 2>&1)
    status=$?
    [ "$status" -eq 1 ] || fail "root's $kind over nobody's file made first in a shared folder: status $status: $err"
    grep -qF "cannot open \"$first/file\": Permission denied: \"$first/file\" is a file of another user's in a folder that all may write" <<< "$err" ||
        fail "root's $kind over nobody's file made first: $err"
    cmp -s "$first/file" <(printf 'theirs') && [ "$(stat -c %i:%U:%G:%a "$first/file")" = "$before" ] ||
        fail "root's $kind changed nobody's file made first: $(stat -c %i:%U:%G:%a:%s "$first/file"), was $before"
    [ "$kind" = export ] && continue
    timeout 60 cat "$first/fifo" > "$work/received" &
    reader=$!
    err=$(save "$kind" "$first/fifo" 2>&1)
    status=$?
    kill "$reader" 2> /dev/null
    wait "$reader"
    [ "$status" -eq 1 ] || fail "root's $kind into nobody's FIFO made first in a shared folder: status $status: $err"
    grep -qF "cannot open \"$first/fifo\": Permission denied: \"$first/fifo\" is a pipe of another user's in a folder that all may write" <<< "$err" ||
        fail "root's $kind into nobody's FIFO made first: $err"
    [ ! -s "$work/received" ] || fail "root's $kind wrote into nobody's FIFO made first"
    [ -p "$first/fifo" ] || fail "root's $kind replaced nobody's FIFO made first"
done
holds "$first" file fifo
# Who saves, the file's owner and the folder's owner.
while read -r who owner folder; do
    shared=$work/made-first-$who-$owner
    mkdir -m 1777 "$shared"
    chown "$folder" "$shared"
    printf 'old' > "$shared/own"
    chown "$owner" "$shared/own"
    chmod 644 "$shared/own"
    runner=()
    [ "$who" = nobody ] && runner=(as_nobody "")
    for kind in resave render; do
        err=$(save "$kind" "$shared/own" "${runner[@]}" 2>&1) ||
            fail "$who's $kind over $owner's file in $folder's shared folder: $err"
        cmp -s "$shared/own" "$work/expected/$kind" || fail "$who's $kind over $owner's file in $folder's folder: not saved"
        [ "$(stat -c %U:%a "$shared/own")" = "$owner:644" ] ||
            fail "$who's $kind over $owner's file in $folder's folder: $(stat -c %U:%a "$shared/own")"
    done
    holds "$shared" own
done << 'CASES'
nobody nobody root
root root root
root nobody nobody
CASES

# Exports hand their staging folder to the export alone: four at once (two plug-ins, two applications) sharing one
# settings folder leave "Plugins Folder" and "Exe Folder" as they were, and at no moment of an export does the
# settings file hold its staging folder (the bytes written to it, traced), so no kill can leave it there either.
together=$work/together
mkdir -p "$together/config"
printf '[Software\\Velmora\\Korvane]\n"Plugins Folder"=sz:"%s"\n"Exe Folder"=sz:"%s"\n' "$work/vst" "$work/exe" \
    > "$together/config/HKEY_CURRENT_USER.ini"
folders=$(grep Folder "$together/config/HKEY_CURRENT_USER.ini")
# The command that exports a plug-in or an application to the file given, in $args.
export_args() { # FORM FILE
    if [ "$1" = plugin ]; then
        args=(export "$design" "$2.so" --id PSaw)
    else
        args=(export --app "$design" "$2")
    fi
}
pids=()
for i in 1 2 3 4; do
    form=plugin
    [ "$i" -gt 2 ] && form=app
    export_args "$form" "$together/$i"
    KORVANE_CONFIG_DIR="$together/config" "$tool" "${args[@]}" > /dev/null 2> "$together/$i.err" &
    pids+=($!)
done
for i in 1 2 3 4; do
    wait "${pids[i - 1]}" || fail "export $i of four at once: $(cat "$together/$i.err")"
done
[ "$(grep Folder "$together/config/HKEY_CURRENT_USER.ini")" = "$folders" ] ||
    fail "four exports at once changed the folders: $(grep Folder "$together/config/HKEY_CURRENT_USER.ini")"
for form in plugin app; do
    export_args "$form" "$together/traced"
    KORVANE_CONFIG_DIR="$together/config" ASAN_OPTIONS="$traced_asan" strace -f -qq -y -s 100000 -e trace=write \
        -o "$together/trace" "$tool" "${args[@]}" > /dev/null 2>&1 || fail "the traced $form export"
    written=$(grep -F "$together/config/" "$together/trace" | grep -F .korvane-export- | head -n 1)
    [ -z "$written" ] || fail "the $form export wrote its staging folder into the settings: $written"
done
[ "$(grep Folder "$together/config/HKEY_CURRENT_USER.ini")" = "$folders" ] ||
    fail "the traced exports changed the folders: $(grep Folder "$together/config/HKEY_CURRENT_USER.ini")"
rm "$mine/nobody-own"

# A file the user may write, in a folder of root's that refuses a new file (755) or the rename (sticky 1777), saved
# by nobody: written in place, it stays root's with its mode.
for mode in 755 1777; do
    for kind in resave chunk; do
        shared=$work/shared-$mode-$kind
        mkdir -m "$mode" "$shared"
        printf 'old' > "$shared/doc"
        chmod 666 "$shared/doc"
        inode=$(stat -c %i "$shared/doc")
        err=$(save "$kind" "$shared/doc" as_nobody "" 2>&1) || fail "nobody's $kind in a folder of mode $mode: $err"
        cmp -s "$shared/doc" "$work/expected/$kind" || fail "nobody's $kind in a folder of mode $mode: not saved"
        [ "$(stat -c %i:%U:%G:%a "$shared/doc")" = "$inode:root:root:666" ] ||
            fail "nobody's $kind in a folder of mode $mode: $(stat -c %i:%U:%G:%a "$shared/doc"), not $inode:root:root:666"
        holds "$shared" doc
    done
done

# A render's temporary is private from its first byte: it is created with mode 600 and given the mode of the file it
# replaces before any byte is written to it (a trace names each call's file, the emulator's own calls, where there is
# one, among them), and a render killed before its rename (at its sync) leaves a temporary as private as that file,
# and the file as it was: root's file of mode 600, and one of nobody's of mode 640 in the group users, saved by nobody.
while read -r who groups owner mode; do
    killed=$mine/killed
    mkdir "$killed"
    printf 'old' > "$killed/doc"
    chown "$owner" "$killed/doc" "$killed"
    chmod "$mode" "$killed/doc"
    runner=()
    [ "$who" = nobody ] && runner=(as_nobody "${groups#-}")
    save render "$killed/doc" "${runner[@]}" env ASAN_OPTIONS="$traced_asan" strace -f -qq -y -o "$mine/$who.trace" \
        -e trace=open,openat,fchmod,write || fail "$who's traced save failed"
    # Each temporary's calls in order, repeated ones once: "create, mode, bytes" (a render writes more than one).
    order=$(sed -n -E 's/^[0-9 ]*(open|openat|fchmod|write)\(.*(\.korvane-[0-9]+-[0-9]+\.tmp).*/\1/p' "$mine/$who.trace" |
        sed 's/^openat$/open/' | uniq | tr '\n' ' ' | sed 's/ open /\nopen /g; s/ *$//' | sort -u)
    [ "$order" = "open fchmod write" ] || fail "$who's temporaries: $order"
    grep -F '.korvane-' "$mine/$who.trace" | grep -q -E 'open(at)?\(.*O_CREAT.*, 0600\)' ||
        fail "$who's temporary is not created private: $(grep -F '.korvane-' "$mine/$who.trace" | head -n 1)"
    grep -F '.korvane-' "$mine/$who.trace" | grep -q -E "fchmod\(.*, 0$mode\)" ||
        fail "$who's temporary is not given mode $mode: $(grep -F 'fchmod(' "$mine/$who.trace")"
    printf 'old' > "$killed/doc"
    save render "$killed/doc" "${runner[@]}" env ASAN_OPTIONS="$traced_asan" strace -f -qq -o /dev/null -e trace=fsync \
        -e inject=fsync:signal=KILL:when=1 2> /dev/null && fail "$who's killed save succeeded"
    cmp -s "$killed/doc" <(printf 'old') || fail "$who's killed save changed the file"
    left=$(find "$killed" -name '.korvane-*.tmp')
    [ -n "$left" ] || fail "$who's killed save left no temporary: $(ls -A "$killed")"
    [ "$(stat -c %U:%G:%a "$left")" = "$owner:$mode" ] ||
        fail "$who's killed save left $(stat -c %U:%G:%a "$left"), the file being $owner:$mode"
    rm -r "$killed"
done << 'CASES'
root - root:root 600
nobody users nobody:users 640
CASES

# An in-place write that fills the disk (a filesystem of 64 KiB, mounted where only this test sees it) puts the old
# bytes back and says so: a rendered second over the WAV of a file with two names (root), and over a file in a
# folder that refuses a new one (nobody). An export there fails with the disk's reason, on the user's file.
full_disk() {
    local small=$work/small
    mkdir "$small"
    mount -t tmpfs -o size=64k,mode=755 tmpfs "$small" || fail "cannot mount a small filesystem"
    cp "$work/expected/render" "$small/a"
    ln "$small/a" "$small/b"
    cp "$work/expected/render" "$small/doc"
    chmod 666 "$small/doc"
    local runner name err
    for name in a doc; do
        runner=()
        [ "$name" = doc ] && runner=(as_nobody "")
        err=$("${runner[@]}" "$tool" render "$work/plugin.so" "$small/$name" --seconds 1 2>&1 > /dev/null) &&
            fail "a second rendered to $name on a full disk"
        grep -qF "cannot write \"$small/$name\": No space left on device; the file keeps its old contents" <<< "$err" ||
            fail "a full disk under $name: $err"
    done
    for name in a b doc; do
        cmp -s "$small/$name" "$work/expected/render" || fail "the full disk changed $name"
    done
    [ "$(stat -c %h "$small/a")" = 2 ] || fail "a and b are no longer one file"
    holds "$small" a b doc
    # A file with holes, with two names: what a failed write reached is put back, and the holes past it were never
    # touched, so the message says the file keeps its old contents, as it does.
    truncate -s 1M "$small/sparse"
    ln "$small/sparse" "$small/sparse2"
    err=$("$tool" render "$work/plugin.so" "$small/sparse" --seconds 1 2>&1 > /dev/null) &&
        fail "a second rendered over a file with holes on a full disk"
    grep -qF "cannot write \"$small/sparse\": No space left on device; the file keeps its old contents" <<< "$err" ||
        fail "a full disk under a file with holes: $err"
    for name in sparse sparse2; do
        cmp -s "$small/$name" <(head -c 1M /dev/zero) || fail "the full disk changed $name"
    done
    rm "$small/sparse" "$small/sparse2"
    # Past what is held in memory, the bytes are held on the disk: a render of 60 seconds over a WAV of 10 MiB with two
    # names, on a filesystem of 16 MiB that has no room to hold them, is refused before the file is touched.
    local roomless=$work/roomless
    mkdir "$roomless"
    mount -t tmpfs -o size=16m tmpfs "$roomless" || fail "cannot mount a filesystem of 16 MiB"
    head -c 10M "$work/old.wav" > "$roomless/b.wav"
    ln "$roomless/b.wav" "$roomless/b2.wav"
    err=$("$tool" render "$work/plugin.so" "$roomless/b.wav" --seconds 60 2>&1 > /dev/null) &&
        fail "a render of 20 MiB over 10 MiB on a filesystem of 16 MiB"
    grep -qF "cannot write \"$roomless/b.wav\": No space left on device" <<< "$err" ||
        fail "a render of 20 MiB over 10 MiB on a filesystem of 16 MiB: $err"
    for name in b.wav b2.wav; do
        cmp -s "$roomless/$name" <(head -c 10M "$work/old.wav") || fail "the render on a full filesystem changed $name"
    done
    holds "$roomless" b.wav b2.wav
    # An export onto the full disk says the true reason of its failure on the user's file, never naming the folder it
    # stages the export in, and leaves nothing.
    err=$("$tool" export "$design" "$small/new.so" --id PSaw 2>&1 > /dev/null) && fail "an export onto a full disk"
    grep -qxF "korvane export: writing $small/new.so failed: cannot write \"$small/new.so\": No space left on device" \
        <<< "$err" || fail "an export onto a full disk: $err"
    if grep -qF .korvane-export- <<< "$err"; then fail "an export onto a full disk named its staging folder: $err"; fi
    holds "$small" a b doc
}

# A save needs no /proc (a chroot, a small container or a build sandbox may have none): with an empty filesystem on
# /proc, mounted where only this test sees it, a file of nobody's of mode 444 in a folder that all may write is
# refused to nobody as it is with /proc (by each command, the file keeps its bytes and inode and nothing is left
# beside it); a file with two names, a FIFO with a reader and a null device are written in place, by root and nobody.
# The sanitizer build's runtime reads /proc/self/maps as the tool starts, before any save: there /proc stays, and
# what a save could use of it, the saving process's own descriptors (/proc/self/fd), is an empty folder bound over
# them in the process that then becomes the tool, for that process alone.
no_proc() {
    # The tool finds its install folder (the export templates) from its own file, through /proc, while the settings
    # name none: here they name the one beside the tool's folder.
    local config
    for config in "$work/config" "$mine/config"; do
        KORVANE_CONFIG_DIR=$config "$scripts/install-folder" "$(dirname "$tool")/../install" > /dev/null ||
            fail "cannot record the install folder"
    done
    local hidden=()
    if nm -D "$tool" | grep -qw __asan_init; then
        mkdir "$work/no-descriptors"
        hidden=(bash -c 'mount --bind "$0" "/proc/$$/fd" && exec "$@"' "$work/no-descriptors")
    else
        mount -t tmpfs -o mode=555 tmpfs /proc || fail "cannot hide /proc"
    fi
    local bare=$work/bare
    mkdir -m 777 "$bare"
    local kind who inode err status reader runner
    for kind in resave render export; do
        printf 'read only' > "$bare/read-only"
        chown nobody:nogroup "$bare/read-only"
        chmod 444 "$bare/read-only"
        inode=$(stat -c %i "$bare/read-only")
        err=$(save "$kind" "$bare/read-only" as_nobody "" 2>&1)
        status=$?
        [ "$status" -eq 1 ] || fail "without /proc, nobody's $kind of a read-only file: status $status: $err"
        grep -qF "cannot open \"$bare/read-only\": Permission denied" <<< "$err" ||
            fail "without /proc, nobody's $kind of a read-only file: $err"
        [ "$(cat "$bare/read-only")" = 'read only' ] && [ "$(stat -c %i "$bare/read-only")" = "$inode" ] ||
            fail "without /proc, nobody's $kind replaced the read-only file"
        holds "$bare" read-only
        rm "$bare/read-only"
    done
    # (Made first and given their mode after: mkfifo and mknod give it through /proc.)
    mkfifo "$bare/fifo"
    mknod "$bare/null" c 1 3
    chmod 666 "$bare/fifo" "$bare/null"
    for who in root nobody; do
        runner=("${hidden[@]}")
        [ "$who" = nobody ] && runner=(as_nobody "")
        for kind in resave render chunk; do
            printf 'old' > "$bare/a"
            chmod 666 "$bare/a"
            ln "$bare/a" "$bare/b"
            inode=$(stat -c %i "$bare/a")
            err=$(save "$kind" "$bare/a" "${runner[@]}" 2>&1) ||
                fail "without /proc, $who's $kind of a file with two names: $err"
            cmp -s "$bare/a" "$work/expected/$kind" && cmp -s "$bare/b" "$work/expected/$kind" ||
                fail "without /proc, $who's $kind of a file with two names did not write both"
            [ "$(stat -c %i:%h "$bare/a")" = "$inode:2" ] ||
                fail "without /proc, $who's $kind: the two names are no longer one file"
            rm "$bare/a" "$bare/b"
            timeout 60 cat "$bare/fifo" > "$work/received" &
            reader=$!
            err=$(save "$kind" "$bare/fifo" "${runner[@]}" 2>&1)
            status=$?
            kill "$reader" 2> /dev/null
            wait "$reader"
            [ "$status" -eq 0 ] || fail "without /proc, $who's $kind to a FIFO: status $status: $err"
            cmp -s "$work/received" "$work/expected/$kind" ||
                fail "without /proc, $who's $kind: the FIFO's reader did not get the bytes"
            err=$(save "$kind" "$bare/null" "${runner[@]}" 2>&1) ||
                fail "without /proc, $who's $kind to a null device: $err"
            [ -c "$bare/null" ] || fail "without /proc, $who's $kind replaced the null device"
        done
    done
    holds "$bare" fifo null
}
export -f full_disk no_proc fail holds as_nobody save
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
export tool work mine design scripts
unshare --mount --propagation private bash -c full_disk || fail "the full-disk cases (run in a mount namespace of their own)"
unshare --mount --propagation private bash -c no_proc || fail "the cases without /proc (run in a mount namespace of their own)"
echo ok
