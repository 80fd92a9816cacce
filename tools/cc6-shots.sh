#!/usr/bin/env bash
# Screenshots of every kind of window a player meets, for comparing the installer's look with and
# without Common Controls 6 (visual styles) in the README: the main dialog with the free-space text red
# (a 1 MB drive T:), the shortcut dialog, the copy with its progress bar, the message boxes, the final
# view, and the uninstaller's question, progress window and closing message.
#
#   tools/cc6-shots.sh [--build-dir DIR] [--out DIR] NAME [INST_EXE UNINST_EXE]
#
# --build-dir   the built tree (default build/x86_64) with its sample discs and UI driver
# --out         where the PNGs go (default docs/cc6): NAME-00-space-short.png, NAME-01-startup.png, ...
# INST_EXE UNINST_EXE  the images to shoot in place of the disc's own (e.g. built with another manifest)
set -uo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"

build_dir="$repo/build/x86_64"
out="$repo/docs/cc6"
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir="$(cd "$2" && pwd)"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    -*) echo "cc6-shots: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# = 1 ] || [ $# = 3 ] || { sed -n '7p' "$0" >&2; exit 2; }
name="$1"

discs="$build_dir/sample-disc"
SESSION_UIDRIVER="$build_dir/tools/uidriver/uidriver.exe"
for f in "$discs/disc1/inst.exe" "$discs/disc2/disc.id" "$SESSION_UIDRIVER" "${2:-$discs/disc1/inst.exe}" "${3:-$discs/disc1/uninst.exe}"; do
  [ -f "$f" ] || { echo "cc6-shots: $f is missing (build first)" >&2; exit 1; }
done
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$discs/disc1" "$work/disc1"
if [ $# = 3 ]; then
  cp "$2" "$work/disc1/inst.exe"
  cp "$3" "$work/disc1/uninst.exe"
fi

(
  SESSION_SHOTS="$work/shots"
  # shellcheck source=tools/uidriver/session.sh
  source tools/uidriver/session.sh
  trap session_close EXIT
  session_open "$work/prefix" "$build_dir/wine" || exit 1
  session_disc disc1 "$work/disc1"
  session_disc disc2 "$discs/disc2"
  session_insert disc1
  session_tmpfs 1m || exit 1
  session_screen || exit 1
  instdir='C:\Program Files\ほしまち工房\Tsukikage'
  session_driver --quiet tools/cc6_space_shot.txt || exit 1
  session_driver --quiet tests/e2e/full_install.txt || exit 1
  # The game played once saves, so the uninstaller's closing message names the folder it keeps.
  session_wine "$instdir\\tsukikage.exe"
  session_driver --quiet tests/e2e/uninstall.txt "INSTDIR=$instdir" || exit 1
) || { echo "cc6-shots: the run failed" >&2; exit 1; }
# The windows lie in the middle of the 1024x768 screen: that part of it is kept.
for shot in "$work/shots"/*.png; do
  convert "$shot" -crop 660x420+182+170 +repage "$out/$name-$(basename "$shot")" || exit 1
done
ls "$out/$name"-*.png
