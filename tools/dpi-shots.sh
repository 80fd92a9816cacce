#!/usr/bin/env bash
# Screenshots of the installer's main dialog on the sample game disc at 96 and 144 DPI (Wine's
# LogPixels), for the README.
#
#   tools/dpi-shots.sh [--build-dir DIR] [--before INST_EXE] [--out DIR]
#
# --build-dir   the built tree (default build/x86_64) with its sample disc and UI driver
# --before      an inst.exe built from an earlier version: also shot at 144 DPI, in place of the disc's own
# --out         where the PNGs go (default docs/dpi): main-96.png, main-144.png and, with --before,
#               main-144-before.png
set -uo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"

build_dir="$repo/build/x86_64"
before=""
out="$repo/docs/dpi"
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir="$(cd "$2" && pwd)"; shift 2 ;;
    --before) before="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) echo "dpi-shots: unknown option $1" >&2; exit 2 ;;
  esac
done

discs="$build_dir/sample-disc"
SESSION_UIDRIVER="$build_dir/tools/uidriver/uidriver.exe"
for f in "$discs/disc1/inst.exe" "$SESSION_UIDRIVER"; do
  [ -f "$f" ] || { echo "dpi-shots: $f is missing (build first)" >&2; exit 1; }
done
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shot DPI NAME [INST_EXE]: the main dialog at that DPI, into $out/NAME.png.
shot() {
  local disc="$work/disc-$2"
  cp -r "$discs/disc1" "$disc"
  [ -n "${3:-}" ] && cp "$3" "$disc/inst.exe"
  (
    SESSION_DPI="$1"
    SESSION_SHOTS="$work/shots-$2"
    # shellcheck source=tools/uidriver/session.sh
    source tools/uidriver/session.sh
    trap session_close EXIT
    session_open "$work/prefix-$2" "$build_dir/wine" || exit 1
    session_disc disc1 "$disc"
    session_insert disc1
    session_screen || exit 1
    session_driver --quiet tools/dpi_shot.txt "NAME=$2" || exit 1
    cp "$SESSION_SHOTS/$2.png" "$out/$2.png"
  ) || { echo "dpi-shots: the shot $2 failed" >&2; return 1; }
  echo "dpi-shots: $out/$2.png"
}

rc=0
shot 96 main-96 || rc=1
shot 144 main-144 || rc=1
if [ -n "$before" ]; then shot 144 main-144-before "$before" || rc=1; fi
exit $rc
