#!/usr/bin/env bash
# What korvane says around an export, and the install folder it uses: while the settings name no install folder
# the tool uses the build's (build/install), so no command on a design with a Sawtooth says the install folder is
# missing; an export says where the plug-in's name, vendor and id came from (a name or id taken over from the last
# export is flagged, with the option that gives each plug-in its own); a folder given as the file to write is refused
# with the reason, and so is a folder its user may not write; an export leaves the folder settings as the file
# holds them, also when they change while it runs, and says so when its settings cannot be written.
#   export_messages.sh TOOL EXAMPLES BINARY_DIR
set -u
tool=$1
examples=$2
binary=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
source "$(dirname "$0")/traced.sh"
# The export dialog lays out its texts: fontconfig keeps its caches for the life of the process.
unset DISPLAY
missing="install folder could not be found"
saw="$examples/poly-saw.kvs"

# ---- No install folder in the settings: every command on the Sawtooth design goes on without the message ----
export KORVANE_CONFIG_DIR="$work/bare"
run() { # NAME EXPECTED-STATUS COMMAND...
  local name=$1 expected=$2
  shift 2
  "$tool" "$@" > "$work/out" 2> "$work/err"
  local status=$?
  [ $status -eq "$expected" ] || fail "$name gave status $status: $(cat "$work/err")"
  if grep -q "$missing" "$work/err"; then fail "$name: $(cat "$work/err")"; fi
}
run "example" 0 example poly-saw "$work/saw.kvs"
run "schematic info" 0 schematic info "$saw"
run "schematic resave" 0 schematic resave "$saw" "$work/resaved.kvs"
run "export" 0 export "$saw" "$work/bare.so" --id Bare
run "plugin info" 0 plugin info "$work/bare.so"
# Neither has anything to show here, but both load the design first.
run "panel" 1 panel "$saw" --png "$work/saw.png"
run "edit" 1 edit "$saw"

# ---- Where the name, vendor and id came from ----
export KORVANE_CONFIG_DIR="$work/config"
# A fresh user: the name is the top module's caption, the vendor the dialog's default, the id new.
"$tool" export "$saw" "$work/first.so" > "$work/out" || fail "first export"
grep -q 'vendor "Korvane"' "$work/out" || fail "first export's vendor: $(cat "$work/out")"
grep -qx 'name from the schematic, vendor by default, id new at random' "$work/out" ||
  fail "first export: $(cat "$work/out")"
"$tool" export "$saw" "$work/given.so" --name Given --vendor Acme --id Gvn1 > "$work/out" || fail "export with options"
grep -qx 'name from --name, vendor from --vendor, id from --id' "$work/out" || fail "with options: $(cat "$work/out")"
# Another design without --vendor and --id takes the last export's, and says so.
"$tool" export "$examples/lists.kvs" "$work/lists.so" > "$work/out" || fail "second design"
grep -q 'vendor "Acme", id "Gvn1"' "$work/out" || fail "second design's vendor and id: $(cat "$work/out")"
grep -qxF 'name from the schematic, vendor from the last export (every export without --vendor reuses it), id from the last export (every export without --id reuses it, and a host takes plug-ins that share an id for one plug-in: give each plug-in its own with --id)' \
  "$work/out" || fail "second design: $(cat "$work/out")"

# ---- A folder as the file to write ----
mkdir "$work/folder"
"$tool" export "$saw" "$work/folder" --id Fold > /dev/null 2> "$work/err"
status=$?
[ $status -eq 1 ] || fail "a folder as target gave status $status"
grep -qxF "korvane export: $work/folder is a folder; name the file to write, such as $work/folder/NAME.so" \
  "$work/err" || fail "a folder as target: $(cat "$work/err")"
[ -z "$(ls -A "$work/folder")" ] || fail "the folder gained $(ls -A "$work/folder")"

# ---- A folder its user may not write: the message says why ----
chmod 755 "$work"
mkdir "$work/locked" "$work/nobody"
chown nobody "$work/nobody"
setpriv --reuid=nobody --regid=nogroup --clear-groups env KORVANE_CONFIG_DIR="$work/nobody" \
  "$tool" export "$saw" "$work/locked/x.so" --id Lock > /dev/null 2> "$work/err" && fail "a locked folder took the export"
grep -qxF "korvane export: cannot make a folder beside $work/locked/x.so: Permission denied" "$work/err" ||
  fail "a locked folder: $(cat "$work/err")"

# ---- The folder settings stay as the file holds them ----
# The export writes into a folder of its own, so it leaves "Plugins Folder" and "Exe Folder" to the user: a folder
# chosen in the editor while an export runs stays chosen. The export is stopped once it has read the settings (at
# the mkdir of its staging folder, which comes after), the file's "Plugins Folder" changes meanwhile, then it goes on.
export KORVANE_CONFIG_DIR="$work/moving"
mkdir -p "$KORVANE_CONFIG_DIR"
settings_with_folder() { # FOLDER
  printf '[Software\\Velmora\\Korvane]\n"Plugins Folder"=sz:"%s"\n' "$1" > "$KORVANE_CONFIG_DIR/HKEY_CURRENT_USER.ini"
}
settings_with_folder "$work/chosen-before"
env ASAN_OPTIONS="$traced_asan" strace -f -qq -o /dev/null -e trace=mkdir -e inject=mkdir:signal=SIGSTOP:when=1 \
  "$tool" export "$saw" "$work/moving.so" --id Move > "$work/out" 2> "$work/err" &
tracer=$!
await_stop "$tracer"
[ -n "$stopped" ] || { kill "$tracer"; fail "the export never stopped at its staging folder"; }
settings_with_folder "$work/chosen-meanwhile"
continue_to_end "$stopped" 300 || fail "the continued export did not end in 300 seconds"
wait "$tracer" || fail "the stopped export: $(cat "$work/err")"
grep -qxF "\"Plugins Folder\"=sz:\"$work/chosen-meanwhile\"" "$KORVANE_CONFIG_DIR/HKEY_CURRENT_USER.ini" ||
  fail "the export put back the folder it read: $(grep 'Folder' "$KORVANE_CONFIG_DIR/HKEY_CURRENT_USER.ini")"
if grep -q 'Exe Folder' "$KORVANE_CONFIG_DIR/HKEY_CURRENT_USER.ini"; then
  fail "the export wrote an \"Exe Folder\" the file did not hold"
fi

# ---- Settings that cannot be written: the export says so, naming the file ----
printf 'not a folder' > "$work/plain"
KORVANE_CONFIG_DIR="$work/plain/config" "$tool" export "$saw" "$work/unsaved.so" --id Uns1 > "$work/out" \
  2> "$work/err" || fail "an export whose settings cannot be written: $(cat "$work/err")"
grep -qF "The export's settings were not saved: " "$work/err" || fail "unsaved settings, not said: $(cat "$work/err")"
grep -qF "$work/plain/config/HKEY_CURRENT_USER.ini" "$work/err" || fail "unsaved settings, file not named: $(cat "$work/err")"

# ---- An application export with an install folder set: "Exe Folder" (the install folder's "Executables" by
# default, EditorSettingsTest) stays the user's too ----
export KORVANE_CONFIG_DIR="$work/installed"
install="$work/install"
mkdir -p "$KORVANE_CONFIG_DIR" "$install"
cp "$binary/install/exe" "$install/"
printf '[Software\\Velmora\\korvane_0_9_5]\n"Install Folder"=sz:"%s"\n' "$install" \
  > "$KORVANE_CONFIG_DIR/HKEY_LOCAL_MACHINE.ini"
"$tool" export --app "$saw" "$work/app" > "$work/out" 2> "$work/err" || fail "export --app: $(cat "$work/err")"
grep -qx 'name from the schematic, vendor by default' "$work/out" || fail "export --app: $(cat "$work/out")"
if grep -q 'Folder' "$KORVANE_CONFIG_DIR/HKEY_CURRENT_USER.ini"; then
  fail "the application export wrote a folder setting: $(grep 'Folder' "$KORVANE_CONFIG_DIR/HKEY_CURRENT_USER.ini")"
fi
echo "ok"
