#!/usr/bin/env bash
# The i686 inst.exe from the sample disc, run by Wine's 32-bit loader under qemu-user and driven by the x86_64
# UI driver: its dialog as a 32-bit program on 64-bit Windows shows it, up to the shortcut dialog.
source "$(dirname "$0")/../e2e/e2e.sh"
E2E_QEMU=1
e2e_begin qemu_dialog
# needed TYPE POSITION: the size of the type at that position of the sorted list (it takes that DataDiscSize).
needed() { python3 "$e2e_dir/check_install.py" needed --source "$E2E_INF" "$1" "$E2E_DISCS/disc1" --index "$2"; }
session_driver "$(dirname "$0")/qemu_dialog.txt" "NEEDED=$(needed フルインストール 0)" "NEEDED_MIN=$(needed 最小インストール 1)" ||
  e2e_fail "scenario qemu_dialog"
echo "e2e: passed"
