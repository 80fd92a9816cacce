#!/usr/bin/env bash
# The unattended installation's refusals and options. Each refusal ends with exit code 2 and no window,
# says why in the log, and leaves the machine as it was: an option it does not know, a value for a
# switch, an unknown install type, each destination the guided run refuses (a forbidden character, no
# drive, a CD-ROM drive, too long for the folder and too long for the entries), a program group that
# uninst.inf cannot record, another installer running, no inst.inf beside the installer. Then the
# options: the minimal type into a folder with blanks, given by /D= as the rest of the line, without
# shortcuts; run again (the reinstall question answered yes, into the registered folder) with the group
# of /GROUP for the current user only and no desktop shortcut; and from a disc that would start the
# installed game (LaunchIfInst), which an unattended run never starts, with the data disc found in a
# CD-ROM drive. And a run whose uninst.inf cannot be written (a folder in its way) is no registered
# installation: undone, exit code 1.
source "$(dirname "$0")/e2e.sh"
source "$e2e_dir/uninstall.sh"
e2e_begin silent_options
work="$(dirname "$SESSION_PREFIX")"
data="$(e2e_win "$E2E_DISCS/disc2")"
logs="$(e2e_win "$work")"

# An installer without its inst.inf, put there before the machine's state is taken.
mkdir -p "$SESSION_PREFIX/drive_c/lonely"
cp "$E2E_DISCS/disc1/inst.exe" "$SESSION_PREFIX/drive_c/lonely/"
uninst_snapshot before

folder_too_long="C:\\$(printf 'a%.0s' {1..270})\\"
entries_too_long="C:\\$(printf 'a%.0s' {1..240})\\"
# case | the program (empty: the game disc's) | its arguments after /S and /LOG | a line of its log
refusals=(
  "unknown-option||/QUIET|不明なオプションです: /QUIET"
  "switch-with-value||/NODESKTOP=no|値をとらないオプションです: /NODESKTOP=no"
  "unknown-type||/TYPE=完全インストール|インストールタイプ「完全インストール」はありません。使えるタイプ: 「フルインストール」"
  "forbidden-character||/D=C:\\Games\\月影?\\|インストール先フォルダに不適切な文字を含んでいます。"
  "no-drive||/D=Games\\月影\\|インストール先フォルダにドライブが指定されていません。"
  "cd-rom||/D=E:\\Games\\|インストール先のドライブが不適切なドライブ名です。"
  "folder-too-long||/D=$folder_too_long|が長すぎるため、インストールできません。"
  "entries-too-long||/D=$entries_too_long|メッセージ「フォルダ名が長すぎます」"
  "group||/GROUP=ほしまち工房;月影|に使用できない文字が含まれています"
  "no-inst-inf|C:\\lonely\\inst.exe||設定ファイルが読めませんでした"
)
for c in "${refusals[@]}"; do
  IFS='|' read -r name program args reason <<<"$c"
  echo "e2e: --- $name"
  vars=("ARGS=/S /LOG=${logs}$name.log $args" CODE=2)
  [ -n "$program" ] && vars+=("PROGRAM=$program")
  e2e_run silent.txt "${vars[@]}"
  log_has "$name.log" "$reason"
  [ "$(log_text "$name.log" | tail -n 1)" = "終了コード: 2" ] || e2e_fail "$name: the log does not end with exit code 2"
done
echo "e2e: --- second-instance"
e2e_run silent_second.txt "ARGS=/S /LOG=${logs}second.log"
log_has second.log "他のインストーラーが実行中です"
uninst_snapshot after-refusals
python3 "$e2e_dir/machine_state.py" compare "$work/before.json" "$work/after-refusals.json" ||
  e2e_fail "a refused run wrote something"

echo "e2e: --- uninst.inf cannot be written: the run is undone and ends with exit code 1"
mkdir -p "$SESSION_PREFIX/drive_c/Games/封鎖/uninst.inf"
uninst_snapshot before-blocked
blocked='C:\Games\封鎖\'
e2e_run silent.txt "ARGS=/S /DATA=$data /LOG=${logs}blocked.log /D=$blocked" CODE=1
log_has blocked.log "ファイルを書き込めませんでした: ${blocked}uninst.inf"
log_has blocked.log "インストール前の状態に戻しました"
uninst_snapshot after-blocked
python3 "$e2e_dir/machine_state.py" compare "$work/before-blocked.json" "$work/after-blocked.json" ||
  e2e_fail "the run that could not write uninst.inf left something behind"
rm -rf "$SESSION_PREFIX/drive_c/Games/封鎖"

echo "e2e: --- minimal, without shortcuts, into a folder with blanks"
dest='C:\Games\月影 の ラビリンス\'
e2e_run silent.txt "ARGS=/S /DATA=$data /TYPE=最小インストール /NOSHORTCUTS /LOG=${logs}minimal.log /D=$dest" CODE=0
e2e_check files --instdir "$dest" --source "$E2E_INF" 最小インストール "$E2E_DISCS/disc1" "$E2E_DISCS/disc2" --allow uninst.inf
log_has minimal.log "インストール先: $dest"
all_users_group="$SESSION_PREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ほしまち工房"
[ -e "$all_users_group" ] && e2e_fail "/NOSHORTCUTS made the program group"
[ -e "$SESSION_PREFIX/drive_c/users/Public/Desktop/月影のラビリンス.lnk" ] && e2e_fail "/NOSHORTCUTS made a desktop shortcut"

echo "e2e: --- again, with a group of the current user and no desktop shortcut"
e2e_run silent.txt "ARGS=/S /DATA=$data /GROUP=\"ほしまち工房\\月影 テスト\" /CURRENTUSER /NODESKTOP /LOG=${logs}again.log" CODE=0
log_has again.log "質問「確認」: このコンピューターには既に「月影のラビリンス」のインストール情報が含まれています。 インストールを続行しますか？ → 回答: はい"
log_has again.log "インストール先: $dest"
e2e_full_files "$dest"
user_group="$SESSION_PREFIX/drive_c/users/$E2E_USER/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/ほしまち工房/月影 テスト"
[ -e "$user_group/月影のラビリンス.lnk" ] || e2e_fail "no shortcut in the current user's group of /GROUP"
[ -e "$all_users_group" ] && e2e_fail "/CURRENTUSER made the group for all users"
[ -e "$SESSION_PREFIX/drive_c/users/Public/Desktop/月影のラビリンス.lnk" ] && e2e_fail "/NODESKTOP made a desktop shortcut"
[ -e "$SESSION_PREFIX/drive_c/users/$E2E_USER/Desktop/月影のラビリンス.lnk" ] && e2e_fail "/NODESKTOP made a desktop shortcut"

echo "e2e: --- from a disc that starts the installed game, the data disc in the second CD-ROM drive"
e2e_disc_variant launch disc1 'LaunchIfInst = "enable" ;'
session_insert launch
rm -rf "$SESSION_PREFIX/drives/e"
ln -s "$E2E_DISCS/disc2" "$SESSION_PREFIX/drives/e"
e2e_run silent.txt "ARGS=/S /NOSHORTCUTS /LOG=${logs}launch.log" CODE=0
log_has launch.log "インストール先: $dest"
log_has launch.log "データディスク: E:\\"
e2e_started tsukikage.exe && e2e_fail "an unattended run started the installed game"
echo "e2e: passed"
