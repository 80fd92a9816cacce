#!/usr/bin/env bash
# Runs a program of the i686 build as the 32-bit process it is on a player's 64-bit Windows (WOW64).
#   winerun32.sh --root DIR [--fresh NAME] program.exe [args...]
# The same runner and options as winerun.sh; see there.
INST_WOW64=1 exec "$(dirname "$0")/winerun.sh" "$@"
