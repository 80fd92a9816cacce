#!/usr/bin/env bash
# A run over a complete installation, into its folder, killed in the middle of the copy of a big
# file: the next start undoes it with one message, the journal is gone, and the player's installed
# files are back with their bytes and times (none left set aside): the machine is the one after the
# first installation.
source "$(dirname "$0")/e2e.sh"
source "$e2e_dir/uninstall.sh"
e2e_begin crash_reinstall
big_mb=128
e2e_big_game_disc big "$big_mb"
session_insert big
work="$(dirname "$SESSION_PREFIX")"
instdir="$SESSION_PREFIX/drive_c/Program Files/ほしまち工房/Tsukikage"
needed="$(python3 "$e2e_dir/check_install.py" needed --source "$E2E_INF" フルインストール "$work/disc-big" --index 0)"
e2e_run full_install.txt SLOW=100 "NEEDED=$needed"

# The player's installation is not quite the disc's: two files patched, attributes of its own (the
# big file hidden, the read-me read-only: the run asks before it replaces that one), and a time of its
# own on every file, so that only the originals themselves pass for them.
printf 'patched' >>"$instdir/cg/chara.pak"
printf 'patched' >>"$instdir/tsukikage.exe"
session_wine attrib +h "${E2E_INSTDIR}cg\chara.pak" || e2e_fail "cannot hide the big file"
session_wine attrib +r "${E2E_INSTDIR}はじめに.txt" || e2e_fail "cannot make the read-me read-only"
# Where Wine could not keep the hidden mark the comparison below would not see it either.
python3 -c 'import os, sys; os.getxattr(sys.argv[1], "user.DOSATTRIB")' "$instdir/cg/chara.pak" 2>/dev/null ||
  e2e_fail "Wine keeps no attributes on this file system: the hidden file would go unchecked"
find "$instdir" -type f -exec touch -d '2003-03-03 03:03:03' {} +
(cd "$instdir" && find . -type f -exec sha256sum {} + | sort -k 2) >"$work/installed.sha256"
uninst_snapshot installed

session_insert big
# The moment: the installed big file set aside, the new one begun.
new_big_file_begun() { [ -e "$instdir/cg/chara.pak.instbak" ] && [ -s "$instdir/cg/chara.pak" ]; }
e2e_run_killed crash_reinstall.txt SLOW=1 "INSTDIR=$E2E_INSTDIR" -- new_big_file_begun
size="$(stat -c %s "$instdir/cg/chara.pak")" || e2e_fail "the new big file is not there after the kill"
[ "$size" -lt $((big_mb * 1048576)) ] || e2e_fail "the new big file was complete before the kill"
echo "e2e: killed with $size bytes of the new big file written"
[ -n "$(e2e_journals)" ] || e2e_fail "the run left no journal"

e2e_run crash_recover_installed.txt "INSTDIR=$E2E_INSTDIR"
journals="$(e2e_journals)" && e2e_fail "the journal is still there after the recovery: $journals"
aside="$(find "$SESSION_PREFIX/drive_c" -name '*.instbak')"
[ -z "$aside" ] || e2e_fail "set-aside files are left: $aside"
(cd "$instdir" && find . -type f -exec sha256sum {} + | sort -k 2) >"$work/recovered.sha256"
diff "$work/installed.sha256" "$work/recovered.sha256" || e2e_fail "the installed files are not the player's"
uninst_snapshot recovered
python3 "$e2e_dir/machine_state.py" compare "$work/installed.json" "$work/recovered.json" ||
  e2e_fail "the machine is not the one after the first installation"
echo "e2e: passed"
