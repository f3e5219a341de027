#!/usr/bin/env bash
# Saving writes the file the user named as opening it for writing would, though it replaces it whole: a resaved
# schematic, a rendered WAV and an exported plug-in saved through a symbolic link (and a chain of them) replace the
# file the link names and keep the link, a dangling link saves to the file it names, a loop of links fails; a file
# its user may not write is refused with the usual message; the replaced file keeps its owner and group where the
# system allows it (the superuser keeps both, a user the group it is a member of) and a save that cannot keep them
# goes through; a name of 255 bytes saves; the folder is synced after the rename; on a filesystem without
# permissions (FAT, through FUSE), a file is replaced though its permissions cannot be set. The permission cases
# run the tool as the user nobody.
set -u
tool=$1
examples=$2
work=$(mktemp -d)
mount=
fat_pid=
cleanup() {
    if [ -n "$fat_pid" ]; then
        fusermount -u "$mount" 2> /dev/null
        kill "$fat_pid" 2> /dev/null
        wait "$fat_pid" 2> /dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
export KORVANE_CONFIG_DIR="$work/config"
printf 'leak:libfontconfig.so\n' > "$work/lsan"
export LSAN_OPTIONS="suppressions=$work/lsan${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fail() { echo "FAIL: $*"; exit 1; }
design=$examples/poly-saw.kvs

# Nothing but the expected names in a folder (no temporary left behind).
holds() {
    local folder=$1
    shift
    [ "$(ls -A "$folder" | sort | tr '\n' ' ')" = "$(printf '%s\n' "$@" | sort | tr '\n' ' ')" ] ||
        fail "$folder holds: $(ls -A "$folder")"
}

# What each command writes, as it writes it to a plain file: a resaved schematic (the example saves back byte for
# byte), a rendered WAV and an exported plug-in; the tool run by the command that comes after the file, if any.
"$tool" export "$design" "$work/plugin.so" --id PSaw > /dev/null || fail "export"
save() {
    local kind=$1 out=$2
    shift 2
    case $kind in
    resave) "$@" "$tool" schematic resave "$design" "$out" ;;
    render) "$@" "$tool" render "$work/plugin.so" "$out" --seconds 0.05 --notes 48:0:0.05 ;;
    export) "$@" "$tool" export "$design" "$out" --id PSaw ;;
    esac > /dev/null
}
mkdir "$work/expected"
for kind in resave render export; do
    save "$kind" "$work/expected/$kind" || fail "$kind to a plain file"
done
save export "$work/expected/again" && cmp -s "$work/expected/export" "$work/expected/again" ||
    fail "two exports differ"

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

# The user nobody, in a folder of its own; with --groups, also a member of the group users.
mine=$work/nobody
mkdir -p "$mine/config"
chown -R nobody:nogroup "$mine"
as_nobody() {
    local groups=--clear-groups
    [ -n "$1" ] && groups=--groups=$1
    shift
    setpriv --reuid=nobody --regid=nogroup "$groups" env KORVANE_CONFIG_DIR="$mine/config" "$@"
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

# The rename is followed by a sync of the folder that holds the file (the tool traced; an emulator's calls on the
# tool's behalf are the tool's).
mkdir "$work/synced"
strace -f -qq -o "$work/trace" -e trace=rename,renameat,renameat2,open,openat,fsync \
    "$tool" schematic resave "$design" "$work/synced/design.kvs" > /dev/null || fail "traced save"
awk -v file="\"$work/synced/design.kvs\"" -v folder="\"$work/synced\"" '
    !renamed && /rename/ && index($0, file) && / = 0$/ { renamed = 1; next }
    renamed && /O_DIRECTORY/ && index($0, folder ",") && / = [0-9]+$/ { descriptor = $NF; next }
    descriptor != "" && $0 ~ ("fsync\\(" descriptor "\\) += 0$") { synced = 1 }
    END { exit !synced }' "$work/trace" || fail "the folder was not synced after the rename: $(grep -F "$work/synced" "$work/trace")"

# A FAT filesystem refuses to set permissions (and owners): the file is replaced all the same, by a save and an
# export (which gives its file permissions of its own).
mount=$work/fat
mkdir "$mount"
mkfs.fat -C "$work/fat.img" 32768 > /dev/null || fail "mkfs.fat"
fusefat -f -o rw+ "$work/fat.img" "$mount" > /dev/null 2>&1 &
fat_pid=$!
for _ in $(seq 300); do
    mountpoint -q "$mount" && break
    sleep 0.1
done
mountpoint -q "$mount" || fail "the FAT image was not mounted"
for kind in resave export; do
    printf 'old' > "$mount/$kind"
    err=$(save "$kind" "$mount/$kind" 2>&1) || fail "$kind on FAT: $err"
    cmp -s "$mount/$kind" "$work/expected/$kind" || fail "$kind on FAT did not write the file"
done
echo ok
