#!/usr/bin/env bash
# Screenshots of the installer's main dialog on the sample game disc, on a Japanese system (code page
# 932) and on a system set to English (code page 1252), for the README.
#
#   tools/locale-shots.sh [--build-dir DIR] [--before INST_EXE] [--out DIR]
#
# --build-dir   the built tree (default build/x86_64) with its sample disc and UI driver
# --before      an inst.exe built from an earlier version: also shot on code page 1252, in place of
#               the disc's own
# --out         where the PNGs go (default docs/locale): main-932.png, main-1252.png and, with
#               --before, main-1252-before.png
set -uo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"

build_dir="$repo/build/x86_64"
before=""
out="$repo/docs/locale"
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir="$(cd "$2" && pwd)"; shift 2 ;;
    --before) before="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) echo "locale-shots: unknown option $1" >&2; exit 2 ;;
  esac
done

discs="$build_dir/sample-disc"
SESSION_UIDRIVER="$build_dir/tools/uidriver/uidriver.exe"
for f in "$discs/disc1/inst.exe" "$SESSION_UIDRIVER"; do
  [ -f "$f" ] || { echo "locale-shots: $f is missing (build first)" >&2; exit 1; }
done
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shot CODEPAGE NAME [INST_EXE]: the main dialog as it first shows, into $out/NAME.png.
shot() {
  local disc="$work/disc-$2"
  cp -r "$discs/disc1" "$disc"
  [ -n "${3:-}" ] && cp "$3" "$disc/inst.exe"
  (
    SESSION_CODEPAGE="$1"
    SESSION_SHOTS="$work/shots-$2"
    # shellcheck source=tools/uidriver/session.sh
    source tools/uidriver/session.sh
    trap session_close EXIT
    session_open "$work/prefix-$2" "$build_dir/wine" || exit 1
    session_disc disc1 "$disc"
    session_insert disc1
    session_screen || exit 1
    session_driver --quiet tools/locale_shot.txt "NAME=$2" || exit 1
    cp "$SESSION_SHOTS/$2.png" "$out/$2.png"
  ) || { echo "locale-shots: the shot $2 failed" >&2; return 1; }
  echo "locale-shots: $out/$2.png"
}

rc=0
shot 932 main-932 || rc=1
shot 1252 main-1252 || rc=1
if [ -n "$before" ]; then shot 1252 main-1252-before "$before" || rc=1; fi
exit $rc
