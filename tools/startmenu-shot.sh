#!/usr/bin/env bash
# Screenshot of the Start menu on a system set to English (code page 1252) after the sample disc was
# installed: Start > Programs > the program group, whose folder names are the cp932 bytes of inst.inf
# read in code page 1252, and the game's shortcuts in it, whose file names are read that way too. For
# the README.
#
#   tools/startmenu-shot.sh [--build-dir DIR] [--wine-root DIR] [--out DIR] [--scale PERCENT]
#
# --build-dir   the built tree (default build/x86_64) with its sample disc and UI driver
# --wine-root   where the Wine base prefix is kept (default DIR/wine of the build tree)
# --out         where the PNG goes (default docs/locale): startmenu-1252.png, the menus and the Start
#               button cut out of the screen
# --scale       its size against the screen's pixels (default 200, pixels doubled, so that the menu
#               font's small Latin letters read clearly)
# Needs xdotool (apt-get install xdotool): Wine's Start menu is opened with the mouse and the keyboard.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
repo="$PWD"

build_dir="$repo/build/x86_64"
wine_root=""
out="$repo/docs/locale"
scale=200
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir="$(cd "$2" && pwd)"; shift 2 ;;
    --wine-root) wine_root="$(mkdir -p "$2" && cd "$2" && pwd)"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --scale) scale="$2"; shift 2 ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    *) echo "startmenu-shot: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -n "$wine_root" ] || wine_root="$build_dir/wine"

discs="$build_dir/sample-disc"
SESSION_UIDRIVER="$build_dir/tools/uidriver/uidriver.exe"
for f in "$discs/disc1/inst.exe" "$discs/disc2/disc.id" "$SESSION_UIDRIVER"; do
  [ -f "$f" ] || { echo "startmenu-shot: $f is missing (build first)" >&2; exit 1; }
done
command -v xdotool >/dev/null || { echo "startmenu-shot: xdotool is missing (apt-get install xdotool)" >&2; exit 1; }
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shellcheck disable=SC2034 # read by session.sh
SESSION_CODEPAGE=1252
SESSION_SHOTS="$work/shots"
# shellcheck source=tools/uidriver/session.sh
source tools/uidriver/session.sh
screen_w="${SESSION_SIZE%x*}"
screen_h="${SESSION_SIZE#*x}"

# Geometry "X Y WIDTH HEIGHT" of each popup menu on the screen: Wine gives every top-level window of
# the desktop an X window, and the menus are explorer's windows narrower than the screen (the desktop
# and the taskbar span it).
menus_shown() {
  local id
  for id in $(xdotool search --onlyvisible --classname explorer.exe 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | awk -v w="$screen_w" '
      /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
      /Width:/ { width = $NF } /Height:/ { height = $NF }
      END { if (width > 1 && width < w) print x, y, width, height }'
  done
}

# wait_menus N: until exactly N menus are open (10 s at most).
wait_menus() {
  local _
  for _ in $(seq 100); do
    [ "$(menus_shown | wc -l)" = "$1" ] && return 0
    sleep 0.1
  done
  echo "$1 menus did not open (open: $(menus_shown | wc -l))"
  return 1
}

# Host request "startmenu LEVELS": a click on Start, then Down (Programs) and Right into the first
# submenu of each level (in a fresh prefix the group's folders are the only ones there) until LEVELS
# menus are open; the part of the screen they cover, with the Start
# button, is kept in $work/crop for the picture.
startmenu() {
  local levels="$1" level
  xdotool mousemove 20 $((screen_h - 10)) click 1 || return 1
  wait_menus 1 || return 1
  xdotool key Down || return 1
  for level in $(seq 2 "$levels"); do
    xdotool key Right || return 1
    wait_menus "$level" || return 1
  done
  xdotool mousemove $((screen_w - 1)) 0
  menus_shown | awk -v h="$screen_h" '
    { if (NR == 1 || $2 < top) top = $2; if ($1 + $3 > right) right = $1 + $3 }
    END { top -= 12; if (top < 0) top = 0; right += 12; printf "%dx%d+0+%d\n", right, h - top, top }' >"$work/crop"
}

# The session's own host requests, and startmenu.
eval "session_action_base() $(declare -f session_action | tail -n +2)"
session_action() {
  if [ "$1" = startmenu ]; then startmenu "$2" 2>&1; else session_action_base "$@"; fi
}

(
  trap session_close EXIT
  session_open "$work/prefix" "$wine_root" || exit 1
  # The desktop shows Wine's taskbar, with its Start menu.
  printf '\n[Software\\\\Wine\\\\Explorer\\\\Desktops\\\\Default] 1796981241\n"EnableShell"=dword:00000001\n' \
    >>"$SESSION_PREFIX/user.reg"
  # The menus show only names as code page 1252 reads them, Latin letters that an English Windows draws
  # with its Latin menu font; the IPA font that the session puts there on 1252 lacks some of them (‚ µ).
  sed -i 's/^"MS Shell Dlg"="IPAPGothic"$/"MS Shell Dlg"="Tahoma"/' "$SESSION_PREFIX/system.reg"
  session_disc disc1 "$discs/disc1"
  session_disc disc2 "$discs/disc2"
  session_insert disc1
  session_screen || exit 1
  session_driver --quiet tools/startmenu_shot.txt NAME=startmenu-1252 || exit 1
) || { echo "startmenu-shot: the shot failed" >&2; exit 1; }

convert "$SESSION_SHOTS/startmenu-1252.png" -crop "$(cat "$work/crop")" +repage -filter point -resize "$scale%" "$out/startmenu-1252.png" || exit 1
echo "startmenu-shot: $out/startmenu-1252.png"
