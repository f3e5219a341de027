# Sourced by scripts/setup: makes sure i386 programs run on this machine, natively or through qemu-user.
# The caller defines install_missing PACKAGE... and $sudo (empty when running as root).
#
# i386_make_run sets
#   I386_MODE      native   the kernel runs i386 programs: nothing is changed
#                  binfmt   they run through qemu-i386, registered with the kernel's binfmt_misc
#                  emulator binfmt_misc cannot be used here: CMake starts each test program through I386_EMULATOR
#   I386_EMULATOR  the emulator command in the last case, else empty
# and prints one line saying what it did whenever the programs are emulated. It fails, naming the cure, when
# neither the kernel nor the emulator runs them.
#
# The set-up's own test points these elsewhere:
#   KORVANE_I386_PROBE   an i386 program that prints "native" or "emulated" (default: built from i386-probe.cpp)
#   KORVANE_BINFMT_DIR   where binfmt_misc is mounted (default /proc/sys/fs/binfmt_misc)
#   KORVANE_QEMU         the emulator (default /usr/bin/qemu-i386)
#   KORVANE_I386_LIBDIR  the i386 library folder (default /usr/lib/i386-linux-gnu)

i386_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Runs the probe, through the given emulator command if any; prints what it says, fails when it does not run.
i386_probe() {
  local said
  said=$("$@" 2>/dev/null) || return 1
  case "$said" in native|emulated) echo "$said" ;; *) return 1 ;; esac
}

# Registers qemu-i386 for i386 ELF programs (executables and position-independent ones), mounting binfmt_misc
# first when it is not mounted. Fails when this machine does not let us.
i386_register_binfmt() {
  local dir=${KORVANE_BINFMT_DIR:-/proc/sys/fs/binfmt_misc} qemu=${KORVANE_QEMU:-/usr/bin/qemu-i386}
  local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  local mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  if [ ! -e "$dir/register" ]; then
    $sudo mount -t binfmt_misc binfmt_misc "$dir" 2>/dev/null || return 1
  fi
  if [ -e "$dir/qemu-i386" ]; then
    echo 1 | $sudo tee "$dir/qemu-i386" >/dev/null 2>&1
  else
    # F: the kernel opens the emulator now, so it also serves programs started in other mount namespaces.
    echo ":qemu-i386:M::$magic:$mask:$qemu:F" | $sudo tee "$dir/register" >/dev/null 2>&1
  fi
}

# The i386 packages' post-install steps that run i386 programs failed while the kernel refused them. The one that
# matters is gdk-pixbuf's loader cache, left empty, without which no image format loads or saves; it is rebuilt by
# the i386 copy of the tool, in the library's own folder. (Fontconfig's only post-install step runs the host's
# fc-cache; the i386 library writes its own cache when it first runs.)
i386_refresh_caches() {
  local loaders=${KORVANE_I386_LIBDIR:-/usr/lib/i386-linux-gnu}/gdk-pixbuf-2.0
  local cache=$loaders/2.10.0/loaders.cache
  [ -x "$loaders/gdk-pixbuf-query-loaders" ] && [ ! -s "$cache" ] || return 0
  if $sudo $I386_EMULATOR "$loaders/gdk-pixbuf-query-loaders" --update-cache && [ -s "$cache" ]; then
    done+=("rebuilt the i386 gdk-pixbuf loader cache")
  else
    done+=("could not rebuild the i386 gdk-pixbuf loader cache $cache (images will not load or save)")
  fi
}

i386_make_run() {
  local work probe said qemu=${KORVANE_QEMU:-/usr/bin/qemu-i386}
  local -a done=()
  I386_MODE=native
  I386_EMULATOR=""
  work=$(mktemp -d)
  probe=${KORVANE_I386_PROBE:-$work/probe}
  if [ -z "${KORVANE_I386_PROBE:-}" ]; then
    g++ -m32 -std=c++20 -I "$i386_scripts/../src" -o "$probe" \
      "$i386_scripts/i386-probe.cpp" "$i386_scripts/../src/platform/Emulation.cpp"
  fi

  said=$(i386_probe "$probe") || said=refused
  if [ "$said" = refused ]; then
    local -a wanted=()
    mapfile -t wanted < <(sed -n 's/^emulated:[[:space:]]*//p' "$i386_scripts/packages.txt")
    install_missing "${wanted[@]}"
    [ "${#installed[@]}" -eq 0 ] || done+=("installed ${installed[*]}")
    if i386_register_binfmt && said=$(i386_probe "$probe"); then
      done+=("registered qemu-i386 with binfmt_misc")
    elif said=$(i386_probe "$qemu" "$probe"); then
      I386_EMULATOR=$qemu
    else
      rm -rf "$work"
      echo "scripts/setup: i386 programs do not run here: the kernel refuses them (its 32-bit support is off)" \
        "and $qemu could not run them either." >&2
      echo "  Cure: boot the kernel with ia32_emulation=1 (or a kernel built with IA32_EMULATION)," \
        "or install Debian's qemu-user and run scripts/setup as root so that it can register qemu-i386" \
        "with binfmt_misc." >&2
      return 1
    fi
  fi
  if [ "$said" = emulated ]; then
    I386_MODE=binfmt
    [ -z "$I386_EMULATOR" ] || I386_MODE=emulator
    i386_refresh_caches
    [ "${#done[@]}" -gt 0 ] || done+=("nothing to change")
    local IFS=,
    if [ "$I386_MODE" = binfmt ]; then
      echo "i386 programs run through qemu-user (binfmt_misc):${done[*]/#/ }"
    else
      echo "i386 programs run through $I386_EMULATOR started by CTest (binfmt_misc cannot be used here):${done[*]/#/ };" \
        "death tests, which re-execute their test program, cannot run this way and are left out"
    fi
  fi
  rm -rf "$work"
}
