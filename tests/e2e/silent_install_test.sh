#!/usr/bin/env bash
# The unattended installation (/S) of the sample product from its two discs, the game disc in the
# drive and the data disc given as a folder by /DATA: no window at any moment, exit code 0, and the
# installation the guided one makes when the player takes every default (the files, uninst.inf byte for
# byte, setup_data, the Uninstall entry, the shortcuts, the file in the Windows folder). Before it, the
# same command without the data disc anywhere: exit code 1, and the machine as it was. Run by the x86_64
# build, and by the shipped i686 one as the 32-bit process it is on 64-bit Windows (E2E_WOW64).
source "$(dirname "$0")/e2e.sh"
source "$e2e_dir/uninstall.sh"
e2e_begin silent_install
work="$(dirname "$SESSION_PREFIX")"
data="$(e2e_win "$E2E_DISCS/disc2")"
logs="$(e2e_win "$work")"

uninst_snapshot before
e2e_run silent.txt "ARGS=/S /LOG=${logs}missing.log" CODE=1
uninst_snapshot after-missing
python3 "$e2e_dir/machine_state.py" compare "$work/before.json" "$work/after-missing.json" ||
  e2e_fail "the run without its data disc left something behind"
[ -z "$(e2e_journals)" ] || e2e_fail "the run without its data disc left its journal"
log_has missing.log "データディスクが見つかりません"
log_has missing.log "インストール前の状態に戻しました"
log_has missing.log "終了コード: 1"

# The 32-bit build (E2E_WOW64) would choose Program Files (x86): told the folder the expectations name.
folder_arg=""
[ "${E2E_WOW64:-0}" = 1 ] && folder_arg=" /D=$E2E_INSTDIR"
e2e_run silent.txt "ARGS=/S /DATA=$data /LOG=${logs}silent.log$folder_arg" CODE=0
e2e_full_files
e2e_check same --file "${E2E_INSTDIR}uninst.inf" --expect "$e2e_dir/expected/full_uninst.inf"
e2e_run check_registration.txt "INSTDIR=$E2E_INSTDIR" "DISC2=$data" "SOFTWARE=$E2E_SOFTWARE"
e2e_windows_file_counted
e2e_started menu.exe && e2e_fail "an unattended run started a program"
[ -z "$(e2e_journals)" ] || e2e_fail "the completed run left its journal"

log_has silent.log "インストール先: $E2E_INSTDIR"
log_has silent.log "インストールタイプ: フルインストール"
log_has silent.log "質問「確認」: 指定されたフォルダ${E2E_INSTDIR}は存在しません。作成しますか？ → 回答: はい"
log_has silent.log "データディスク: $data"
log_has silent.log "コピー: ${E2E_INSTDIR}movie\\ending.mpg"
log_has silent.log "--- registerUninstInfo()"
[ "$(log_text silent.log | grep -c '^コピー: ')" = 23 ] || e2e_fail "the log does not name the 23 files copied"
[ "$(log_text silent.log | tail -n 1)" = "終了コード: 0" ] || e2e_fail "the log does not end with the exit code"
echo "e2e: passed"
