#!/usr/bin/env bash
# Install, play once, uninstall through the system's list of programs: the product is listed after
# the installation and not after the uninstallation, and the machine is the one before the
# installation but for the saved game and its folders (no recorded item left, nothing else removed).
source "$(dirname "$0")/e2e.sh"
source "$e2e_dir/uninstall.sh"
e2e_begin uninstall
uninst_snapshot before
e2e_run full_install.txt SLOW=100
uninst_listed || e2e_fail "the installed product is not in the list of programs"
uninst_play
e2e_run uninstall.txt "INSTDIR=${E2E_INSTDIR%\\}"
uninst_listed && e2e_fail "the product is still in the list of programs"
uninst_snapshot after
uninst_compare
echo "e2e: passed"
