#!/usr/bin/env bash
# The uninstallation while the game runs and holds its files: the question, Retry after the game
# has ended, and the machine as before but for the saved game.
source "$(dirname "$0")/e2e.sh"
source "$e2e_dir/uninstall.sh"
e2e_begin uninstall_in_use
uninst_snapshot before
e2e_run full_install.txt SLOW=100
session_wine "${E2E_INSTDIR}tsukikage.exe" /hold &
game=$!
for i in $(seq 200); do
  [ -f "$SESSION_MARKERS/tsukikage.exe.holding" ] && break
  sleep 0.1
done
[ -f "$SESSION_MARKERS/tsukikage.exe.holding" ] || e2e_fail "the game did not start holding its files"
e2e_run uninstall_in_use.txt "INSTDIR=${E2E_INSTDIR%\\}"
wait "$game"
uninst_listed && e2e_fail "the product is still in the list of programs"
uninst_snapshot after
uninst_compare
echo "e2e: passed"
