#!/usr/bin/env bash
# An installation the machine does not survive, at several moments: the installer killed in the
# middle of a big file of the game disc, and between two files (one closed complete, the next not
# begun); the power cut (the prefix's whole Wine ended) while the
# data disc is asked for; the installer killed once the registration has made its first shortcut,
# and once it has written the Uninstall entry. Each time the run's journal is left, the next start
# undoes the run with one message and opens the main dialog, the journal is gone and the machine is
# the one before the run.
source "$(dirname "$0")/e2e.sh"
source "$e2e_dir/uninstall.sh"
e2e_begin crash_install
big_mb=128
e2e_big_game_disc big "$big_mb"
session_insert big
uninst_snapshot before
work="$(dirname "$SESSION_PREFIX")"
big="$SESSION_PREFIX/drive_c/Program Files/ほしまち工房/Tsukikage/cg/chara.pak"
shortcut="$SESSION_PREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ほしまち工房/月影のラビリンス/月影のラビリンス.lnk"
uninstall_key='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\ほしまち工房-Tsukikage'
# The journal's record of the product key, written once the Uninstall entry is complete.
product_key_record="$(printf 'key\tHKLM\tSOFTWARE\\ほしまち工房\\Tsukikage' | iconv -f utf-8 -t cp932)"

instdir="$SESSION_PREFIX/drive_c/Program Files/ほしまち工房/Tsukikage"
# The game disc's files in the order of the copy. Their times are older than this mark; a copied file
# gets the time of its source once it is closed complete.
copy_order=(tsukikage.exe uninst.exe はじめに.txt save/readme.txt data/system.dat data/script/chapter{1,2,3}.dat
  data/map/{castle,forest,village}.map cg/chara.pak cg/bg.pak bgm/{title,field,battle}.ogg se/se.pak)
copied_mark="$work/copied-mark"
touch -d '2010-01-01' "$copied_mark"

# The moments, looked for while the installer runs.
big_file_begun() { [ -s "$big" ]; }
copy_begun() { [ -e "$instdir/${copy_order[0]}" ]; }
# One file closed complete, the next one not begun (not there yet, or opened ahead and empty).
between_files() {
  local i complete next
  for ((i = 0; i + 1 < ${#copy_order[@]}; i++)); do
    complete="$instdir/${copy_order[i]}" next="$instdir/${copy_order[i + 1]}"
    [ -e "$complete" ] && [ "$complete" -ot "$copied_mark" ] && [ ! -s "$next" ] && return 0
  done
  return 1
}
shortcut_made() { [ -e "$shortcut" ]; }
uninstall_entry_written() {
  local LC_ALL=C  # the journal's bytes are cp932, compared as bytes
  local journals=("$SESSION_PREFIX"/drive_c/windows/temp/inst-*.journal) content
  [ -e "${journals[0]}" ] || return 1
  IFS= read -r -d '' content <"${journals[0]}" 2>/dev/null
  [[ $content == *"$product_key_record"* ]]
}

# What the kill caught, looked at before the next start.
big_file_incomplete() {
  local size
  size="$(stat -c %s "$big")" || e2e_fail "the big file is not there after the kill"
  [ "$size" -lt $((big_mb * 1048576)) ] || e2e_fail "the big file was complete before the kill"
  echo "e2e: killed with $size bytes of the big file written"
}
between_files_seen() {
  local i complete next size
  for ((i = 0; i + 1 < ${#copy_order[@]}; i++)); do
    complete="$instdir/${copy_order[i]}" next="$instdir/${copy_order[i + 1]}"
    [ -e "$complete" ] && [ "$complete" -ot "$copied_mark" ] && [ ! -s "$next" ] || continue
    size="$(stat -c %s "$complete")"
    [ "$size" = "$(stat -c %s "$work/disc-big/${copy_order[i]}")" ] ||
      e2e_fail "${copy_order[i]} has its time but only $size bytes"
    echo "e2e: killed between ${copy_order[i]} (complete) and ${copy_order[i + 1]} ($([ -e "$next" ] && echo empty || echo not there))"
    return 0
  done
  e2e_fail "the kill did not come between two files"
}
uninstall_entry_there() {
  session_wine reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1 ||
    e2e_fail "the Uninstall entry is not there after the kill"
}

# case | scenario | its variables, separated by ";" | the moment of the kill (-: a power cut once the
# scenario has ended) | the check after it. A moment that lasts only a few ms of the installer's own
# time (between two files; the Uninstall entry written, until the journal's commit) is missed now and
# then between the looks of the loop on a busy host: there the installer is stepped (e2e_stepped).
cases=(
  "copy|crash_copy.txt|SLOW=1|big_file_begun|big_file_incomplete"
  "between-files|crash_copy.txt|SLOW=100|e2e_stepped copy_begun between_files|between_files_seen"
  "disc-request|crash_disc.txt||-|:"
  "first-shortcut|crash_register.txt|SLOW=5|shortcut_made|:"
  "uninstall-entry|crash_register.txt|SLOW=5|e2e_stepped shortcut_made uninstall_entry_written|uninstall_entry_there"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name scenario vars moment check <<<"$c"
  IFS=';' read -r -a vars <<<"$vars"
  echo "e2e: --- $name"
  session_insert big
  if [ "$moment" = - ]; then
    e2e_run "$scenario" "${vars[@]}"
    e2e_power_cut
  else
    read -r -a moment_words <<<"$moment"
    e2e_run_killed "$scenario" "${vars[@]}" -- "${moment_words[@]}"
  fi
  "$check"
  [ -n "$(e2e_journals)" ] || e2e_fail "$name: the run left no journal"
  session_insert big
  e2e_run crash_recover.txt "CASE=$name"
  journals="$(e2e_journals)" && e2e_fail "$name: the journal is still there after the recovery: $journals"
  uninst_snapshot "after-$name"
  python3 "$e2e_dir/machine_state.py" compare "$work/before.json" "$work/after-$name.json" ||
    e2e_fail "$name: the machine is not the one before the run"
done
echo "e2e: passed"
