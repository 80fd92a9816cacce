#!/usr/bin/env bash
# Runs a Windows program of the build under wine64 in a private prefix.
#   winerun.sh --root DIR [--fresh NAME] program.exe [args...]
# DIR holds the base prefix, made once from scratch, and the per-test copies. With --fresh NAME the
# program runs in a fresh copy DIR/prefixes/NAME (its own wineserver, so copies run in parallel);
# without it, in the base prefix itself.
# Environment read here:
#   INST_FRESH    as --fresh NAME
#   INST_WINVER   win95, win98, ...: the Windows version Wine reports to this program
#   INST_TMPFS    a size such as 2m: a tmpfs of that size is mounted as drive T: for the run
#   INST_KEEP     1: leave the fresh prefix behind for inspection
#   INST_WINEDEBUG  Wine's debug channels for the run (WINEDEBUG; -all unless set), e.g. err+all
#   INST_WOW64    1: 32-bit programs run as WOW64 processes of the 64-bit loader (tools/winerun32.sh sets it)
#   INST_QEMU     1: the same prefix, but a 32-bit program runs in Wine's 32-bit loader under qemu-user
#                 (slow, but it draws windows); tools/qemu32.sh sets it
#   INST_CODEPAGE 932 (the default, LC_ALL=ja_JP.UTF-8), 1252 (LC_ALL=en_US.UTF-8) or 936
#                 (LC_ALL=zh_CN.UTF-8): the system's ANSI code page; each has a base prefix of its own
#                 (DIR/base, DIR/base-1252, DIR/base-936)
# Fixed drive letters of every prefix (relative links, so that copies stay self-contained):
#   D: E: cdrom, F: floppy without medium, G: floppy with medium, H: hd, N: network, T: hd (tmpfs)
set -u

root=""
fresh="${INST_FRESH:-}"
while [ $# -gt 0 ]; do
  case "$1" in
    --root) root="$2"; shift 2 ;;
    --fresh) fresh="$2"; shift 2 ;;
    *) break ;;
  esac
done
[ -n "$root" ] && [ $# -ge 1 ] || { echo "usage: winerun.sh --root DIR [--fresh NAME] program.exe [args]" >&2; exit 2; }
program="$1"; shift

codepage="${INST_CODEPAGE:-932}"
case "$codepage" in
  932) locale_name=ja_JP; base_name=base ;;
  1252) locale_name=en_US; base_name=base-1252 ;;
  936) locale_name=zh_CN; base_name=base-936 ;;
  *) echo "winerun: INST_CODEPAGE must be 932, 1252 or 936, not $codepage" >&2; exit 2 ;;
esac

export WINEDEBUG=${INST_WINEDEBUG:--all}
export LC_ALL=$locale_name.UTF-8
export LANG=$locale_name.UTF-8
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
export WINEARCH=win64
# Debian puts the 64-bit loader outside PATH.
loader=/usr/lib/wine/wine64
wine64() { "$loader" "$@"; }
unset DISPLAY

if ! locale -a 2>/dev/null | grep -qi "^$locale_name\.utf-\?8\$"; then
  echo "winerun: the $locale_name.UTF-8 locale is missing (run tools/setup.sh as root)" >&2
  exit 1
fi

base="$root/$base_name"
# shellcheck source=tools/wine_prefix.sh
source "$(dirname "$0")/wine_prefix.sh"

# The kernel here runs no 32-bit ELF file, so the 32-bit loader cannot start. Wine then runs a 32-bit
# program inside the 64-bit process (WOW64), as 64-bit Windows does, but only when no 32-bit loader lies
# beside the 64-bit one: a private tree of the loader, with ntdll.so copied (Wine finds its DLLs from that
# file's real path), everything else linked, and the 32-bit DLLs of libwine:i386.
make_wow64_loader() {
  local tree="$1" unix=/usr/lib/x86_64-linux-gnu/wine/x86_64-unix
  [ -d /usr/lib/i386-linux-gnu/wine/i386-windows ] || {
    echo "winerun: the 32-bit Windows DLLs (libwine:i386) are missing (run tools/setup.sh as root)" >&2; return 1; }
  rm -rf "$tree.tmp"
  mkdir -p "$tree.tmp/lib/wine" "$tree.tmp/lib/x86_64-linux-gnu/wine/x86_64-unix" "$tree.tmp/share"
  cp /usr/lib/wine/wine64 "$tree.tmp/lib/wine/wine64"
  local f
  for f in "$unix"/*; do ln -s "$f" "$tree.tmp/lib/x86_64-linux-gnu/wine/x86_64-unix/"; done
  rm "$tree.tmp/lib/x86_64-linux-gnu/wine/x86_64-unix/ntdll.so"
  cp "$unix/ntdll.so" "$tree.tmp/lib/x86_64-linux-gnu/wine/x86_64-unix/ntdll.so"
  ln -s /usr/lib/x86_64-linux-gnu/wine/x86_64-windows "$tree.tmp/lib/x86_64-linux-gnu/wine/x86_64-windows"
  ln -s /usr/lib/i386-linux-gnu/wine/i386-windows "$tree.tmp/lib/x86_64-linux-gnu/wine/i386-windows"
  ln -s /usr/share/wine "$tree.tmp/share/wine"
  mv "$tree.tmp" "$tree"
}

[ "${INST_QEMU:-0}" = 1 ] && INST_WOW64=1  # the same prefix: made by the WOW64 loader
if [ "${INST_WOW64:-0}" = 1 ]; then
  mkdir -p "$root"
  (
    flock 9
    # Made anew when Wine's package changed under the copies.
    if ! cmp -s "$root/wow64-loader/lib/wine/wine64" /usr/lib/wine/wine64 ||
      ! cmp -s "$root/wow64-loader/lib/x86_64-linux-gnu/wine/x86_64-unix/ntdll.so" \
        /usr/lib/x86_64-linux-gnu/wine/x86_64-unix/ntdll.so; then
      rm -rf "$root/wow64-loader"
      make_wow64_loader "$root/wow64-loader"
    fi
  ) 9>"$root/wow64-loader.lock"
  loader="$root/wow64-loader/lib/wine/wine64"
  [ -x "$loader" ] || { echo "winerun: could not make the WOW64 loader in $root" >&2; exit 1; }
fi

make_base() {
  export WINEPREFIX="$base"
  rm -rf "$base"
  mkdir -p "$base"
  wine64 wineboot -i >/dev/null 2>&1
  wineserver -w
  [ -f "$base/system.reg" ] && [ -d "$base/drive_c" ] || { echo "winerun: wineboot failed in $base" >&2; return 1; }
  # Folders the prefix links to $HOME become real folders of the prefix, so nothing leaves it.
  local user_dir
  for user_dir in "$base"/drive_c/users/*; do
    [ -d "$user_dir" ] || continue
    local link
    for link in "$user_dir"/*; do
      if [ -L "$link" ]; then rm -f "$link"; mkdir -p "$link"; fi
    done
  done
  mkdir -p "$base/drives/d" "$base/drives/e" "$base/drives/g" "$base/drives/h" "$base/drives/n" "$base/drives/t"
  local letter
  for letter in d e f g h n t; do rm -f "$base/dosdevices/$letter:"; done
  ln -s ../drives/d "$base/dosdevices/d:"
  ln -s ../drives/e "$base/dosdevices/e:"
  ln -s ../drives/f-no-medium "$base/dosdevices/f:"
  ln -s ../drives/g "$base/dosdevices/g:"
  ln -s ../drives/h "$base/dosdevices/h:"
  ln -s ../drives/n "$base/dosdevices/n:"
  ln -s ../drives/t "$base/dosdevices/t:"
  cat > "$base/drive_c/setup.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Graphics"="null"

[HKEY_LOCAL_MACHINE\Software\Wine\Drives]
"d:"="cdrom"
"e:"="cdrom"
"f:"="floppy"
"g:"="floppy"
"h:"="hd"
"n:"="network"
"t:"="hd"
REG
  wine64 regedit /S 'C:\setup.reg' >/dev/null 2>&1
  wineserver -w
  rm -f "$base/drive_c/setup.reg"
  grep -q '"Graphics"="null"' "$base/user.reg" || { echo "winerun: could not configure $base" >&2; return 1; }
  # The other bases of this root and of the build's other trees (build/<arch>/wine).
  prefix_share_dlls "$base" "$root"/base* "$root"/../../*/wine/base*
  prefix_mark_ready "$base"
}

mkdir -p "$root"
(
  flock 9
  prefix_ready "$base" || make_base
) 9>"$root/$base_name.lock"
prefix_ready "$base" || { echo "winerun: could not create the Wine prefix in $base" >&2; exit 1; }

if [ -n "$fresh" ]; then
  prefix="$root/prefixes/$fresh"
  rm -rf "$prefix"
  mkdir -p "$root/prefixes"
  prefix_copy "$base" "$prefix" || { echo "winerun: cannot copy the Wine prefix to $prefix" >&2; rm -rf "$prefix"; exit 1; }
else
  prefix="$base"
fi
export WINEPREFIX="$prefix"

mounted=""
qemu_held=""
cleanup() {
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  [ -n "$qemu_held" ] && qemu_binfmt_release
  if [ -n "$mounted" ]; then umount "$mounted" 2>/dev/null || umount -l "$mounted" 2>/dev/null; fi
  if [ -n "$fresh" ] && [ "${INST_KEEP:-0}" != 1 ]; then rm -rf "$prefix"; fi
}
trap cleanup EXIT

if [ -n "${INST_TMPFS:-}" ]; then
  if mount -t tmpfs -o "size=${INST_TMPFS}" tmpfs "$prefix/drives/t"; then
    mounted="$prefix/drives/t"
  else
    echo "winerun: cannot mount a tmpfs of ${INST_TMPFS} as drive T: (needs root)" >&2
    exit 1
  fi
fi

if [ "${INST_QEMU:-0}" = 1 ]; then
  # shellcheck source=tools/qemu_binfmt.sh
  source "$(dirname "$0")/qemu_binfmt.sh"
  qemu_binfmt_hold || exit 1
  qemu_held=1
  loader=/usr/lib/wine/wine64  # beside it the 32-bit loader, which the kernel now hands to qemu
fi

# Kept alive for the whole run, so that the program and the tools it starts share one server.
wineserver -p >/dev/null 2>&1 </dev/null

if [ -n "${INST_WINVER:-}" ]; then
  exe_name=$(basename "$program")
  wine64 reg add "HKCU\\Software\\Wine\\AppDefaults\\$exe_name" /v Version /d "$INST_WINVER" /f >/dev/null 2>&1
fi

wine64 "$program" "$@"
rc=$?
exit $rc
