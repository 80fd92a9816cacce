#!/usr/bin/env bash
# Runs a program of the i686 build in Wine's 32-bit loader under qemu-user, in the prefix of winerun32.sh:
# about 40 times slower than the WOW64 route, but 32-bit windows are drawn.
#   qemu32.sh --root DIR [--fresh NAME] program.exe [args...]
# The same runner and options as winerun.sh; see there.
INST_QEMU=1 exec "$(dirname "$0")/winerun.sh" "$@"
