#!/usr/bin/env bash
# Cancel during the copy: the question, the rollback (nothing copied is left, and the folders the run
# made go with it), the interruption message, the end of the process; nothing is registered.
source "$(dirname "$0")/e2e.sh"
e2e_begin cancel_copy
e2e_run cancel_copy.txt "INST_ARGS=$E2E_RETURN"
e2e_check absent --instdir 'C:\Program Files\ほしまち工房\'
e2e_run nothing_registered.txt
# The return program starts with the cancel; only a completed installation copies into the Windows folder.
e2e_wait_started menu.exe || e2e_fail "the cancel did not start the return program"
[ ! -e "$SESSION_PREFIX/drive_c/windows/tsukikage.ini" ] || e2e_fail "tsukikage.ini was copied into the Windows folder"
echo "e2e: passed"
