#!/usr/bin/env bash
# An installation with the add-on disc on top, played once, uninstalled through the list of
# programs: the add-on's files go too, and the machine is the one before but for the saved game.
source "$(dirname "$0")/e2e.sh"
source "$e2e_dir/uninstall.sh"
e2e_begin uninstall_additive
uninst_snapshot before
e2e_run full_install.txt SLOW=100
session_insert addon
e2e_run additive.txt
uninst_play
e2e_run uninstall.txt "INSTDIR=${E2E_INSTDIR%\\}"
uninst_listed && e2e_fail "the product is still in the list of programs"
uninst_snapshot after
uninst_compare
echo "e2e: passed"
