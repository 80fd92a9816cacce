# Copies of Wine prefixes that cost little disk. Sourced by winerun.sh and the UI driver's session.
# Nearly all of a prefix (1.2 GB of 1.3 GB) is Wine's own DLLs, which no test writes to: copies and
# sibling base prefixes share those files as hard links, and everything else is a real copy, so a
# test still changes nothing outside its own prefix. A whole test run then fits on a small disk.

# A base prefix is ready for the Wine installed now: made by it, and marked with its version. A base of
# another Wine would be updated by the first program that starts in a copy of it, writing through the
# shared DLLs into every other copy; such a base is made anew instead.
wine_prefix_version() { /usr/lib/wine/wine64 --version 2>/dev/null || echo unknown; }
prefix_ready() {
  local marked
  [ -f "$1/.ready" ] || return 1
  IFS= read -r marked <"$1/.ready"
  [ "$marked" = "$(wine_prefix_version)" ]
}
prefix_mark_ready() { wine_prefix_version >"$1/.ready"; }

# The folders that hold only Wine's DLLs, relative to a prefix.
wine_prefix_dll_dirs="drive_c/windows/system32 drive_c/windows/syswow64 drive_c/windows/winsxs"

# prefix_copy SRC DST: DST becomes a copy of the prefix SRC (DST must not exist).
prefix_copy() {
  local src="$1" dst="$2" dir
  local excludes=()
  for dir in $wine_prefix_dll_dirs; do excludes+=("--exclude=./$dir"); done
  mkdir -p "$dst" || return 1
  tar -C "$src" "${excludes[@]}" -cf - . | tar -C "$dst" -xpf - || return 1
  for dir in $wine_prefix_dll_dirs; do
    [ -d "$src/$dir" ] || continue
    # Hard links need one file system; across two the folder is copied.
    cp -al "$src/$dir" "$dst/$dir" 2>/dev/null || { rm -rf "${dst:?}/$dir"; cp -a "$src/$dir" "$dst/$dir"; } || return 1
  done
}

# prefix_share_dlls NEW OTHER...: Wine's DLLs in the base prefix NEW that equal those of the other
# base prefixes become hard links to them (a new base costs its registry and settings, not 1.2 GB).
prefix_share_dlls() {
  local new="$1" dir other
  shift
  command -v hardlink >/dev/null 2>&1 || return 0
  for dir in $wine_prefix_dll_dirs; do
    local dirs=()
    [ -d "$new/$dir" ] || continue
    for other in "$@"; do
      [ "$other" != "$new" ] && prefix_ready "$other" && [ -d "$other/$dir" ] && dirs+=("$other/$dir")
    done
    [ ${#dirs[@]} -gt 0 ] || continue
    hardlink --quiet --content "${dirs[@]}" "$new/$dir" >/dev/null 2>&1
  done
  return 0
}
