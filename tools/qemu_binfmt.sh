# The kernel's entry that hands 32-bit x86 ELF files to qemu-user, so that Wine's 32-bit loader runs here
# (sourced by tools/winerun.sh and tests/wow64). Debian registers none on amd64. It is held only while
# 32-bit runs need it: with it, a 64-bit wineboot also tries the 32-bit loader (slowly, and in vain).
#   qemu_binfmt_hold     registers the entry unless there, and counts this shell among its holders
#   qemu_binfmt_release  this shell lets go; the last holder alive removes the entry
# QEMU_RESERVED_VA keeps the guest's address space where Wine's shared user data must go.

QEMU_BINFMT_NAME=inst-qemu-i386
QEMU_BINFMT_STATE=/tmp/inst-qemu-binfmt
export QEMU_RESERVED_VA=0xc0000000

qemu_binfmt_hold() {
  local misc=/proc/sys/fs/binfmt_misc
  [ -x /usr/bin/qemu-i386-static ] || { echo "qemu: qemu-user-static is missing (run tools/setup.sh as root)" >&2; return 1; }
  [ -f /usr/lib/wine/wine ] || { echo "qemu: the 32-bit loader (wine32:i386) is missing (run tools/setup.sh as root)" >&2; return 1; }
  if [ ! -e "$misc/register" ]; then
    mount -t binfmt_misc binfmt_misc "$misc" 2>/dev/null ||
      { echo "qemu: binfmt_misc cannot be mounted (needs root)" >&2; return 1; }
  fi
  mkdir -p "$QEMU_BINFMT_STATE/holders"
  (
    flock 9
    if [ ! -e "$misc/$QEMU_BINFMT_NAME" ]; then
      # Flag F: the kernel opens the interpreter now, so that it is found in any mount namespace.
      printf '%s' ":$QEMU_BINFMT_NAME:M::\\x7fELF\\x01\\x01\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x02\\x00\\x03\\x00:\\xff\\xff\\xff\\xff\\xff\\xfe\\xfe\\x00\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xfe\\xff\\xff\\xff:/usr/bin/qemu-i386-static:F" \
        >"$misc/register" || { echo "qemu: cannot register the i386 entry (needs root)" >&2; exit 1; }
    fi
    : >"$QEMU_BINFMT_STATE/holders/$$"
  ) 9>"$QEMU_BINFMT_STATE/lock"
}

qemu_binfmt_release() {
  local misc=/proc/sys/fs/binfmt_misc
  [ -d "$QEMU_BINFMT_STATE/holders" ] || return 0
  (
    flock 9
    rm -f "$QEMU_BINFMT_STATE/holders/$$"
    local holder
    for holder in "$QEMU_BINFMT_STATE"/holders/*; do
      [ -e "$holder" ] || continue
      kill -0 "${holder##*/}" 2>/dev/null || rm -f "$holder"  # a run that died without letting go
    done
    if [ -z "$(ls -A "$QEMU_BINFMT_STATE/holders")" ] && [ -e "$misc/$QEMU_BINFMT_NAME" ]; then
      echo -1 >"$misc/$QEMU_BINFMT_NAME"
    fi
  ) 9>"$QEMU_BINFMT_STATE/lock"
}
