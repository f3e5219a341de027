#!/usr/bin/env bash
# What the programs and the exported plug-in give the libraries they load. The exported plug-in's dynamic symbol
# table defines its VST 2 entry "main" alone, so that nothing of a host that loads it binds to the plug-in. The tool
# and an exported application take the JACK client library's port removal over: PortAudio's jack_port_unregister
# binds to the program's own, as the dynamic loader reports with every binding made at the start.
set -euo pipefail
tool=$1
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
source "$(dirname "$0")/export_settings.sh" "$work"

"$tool" export "$examples/poly-saw.kvs" "$work/poly-saw.so" --id PSaw > "$work/out" || fail "export: $(cat "$work/out")"
exports=$(nm -D --defined-only "$work/poly-saw.so" | awk '{ print $NF }')
[ "$exports" = main ] || fail "the exported plug-in exports: $(echo $exports)"

"$tool" export --app "$examples/poly-saw.kvs" "$work/poly-saw" > "$work/out" || fail "export --app: $(cat "$work/out")"

# The object the dynamic loader binds PortAudio's jack_port_unregister to while the program starts, every binding
# made at once: the program itself (its own path) rather than a library (the JACK client library's).
check_bound_to_program() {
    LD_BIND_NOW=1 LD_DEBUG=bindings DISPLAY= "$@" > /dev/null 2> "$work/bindings" || true
    local target
    target=$(sed -n 's/.*binding file [^ ]*libportaudio\.so[.0-9]* \[0\] to \([^ ]*\) \[0\]: normal symbol `jack_port_unregister'"'"'.*/\1/p' \
        "$work/bindings" | sort -u)
    case $target in
    '' | *$'\n'* | *.so | *.so.*)
        fail "$1: PortAudio's jack_port_unregister is bound to ${target:-nothing} ($(grep -c 'normal symbol' "$work/bindings") bindings)" ;;
    esac
}
check_bound_to_program "$tool" schematic info "$examples/poly-saw.kvs"
check_bound_to_program "$work/poly-saw" --seconds 0
echo "ok"
