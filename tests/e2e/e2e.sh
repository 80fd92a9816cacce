# Shared part of the end-to-end tests (sourced by tests/e2e/*_test.sh): the real inst.exe on the
# sample discs, in a Wine prefix of the test's own, on a virtual screen, driven by the UI driver.
# CTest passes E2E_BUILD (the build tree) and E2E_WINE_ROOT (the runner's root with the base prefix);
# E2E_QEMU=1 runs the build's 32-bit installer under qemu-user, E2E_WOW64=1 as a WOW64 process (no
# window can be drawn then), E2E_UIDRIVER names the driver to use.
# Screenshots and, after a failure, the prefix stay in $E2E_BUILD/e2e/<test>/.
set -uo pipefail

e2e_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
e2e_repo="$(cd "$e2e_dir/../.." && pwd)"
: "${E2E_BUILD:?E2E_BUILD must name the build tree}"
: "${E2E_WINE_ROOT:=$E2E_BUILD/wine}"
# shellcheck source=tools/uidriver/session.sh
source "$e2e_repo/tools/uidriver/session.sh"

E2E_DISCS="$E2E_BUILD/sample-disc"
E2E_INF="$E2E_DISCS/disc1/inst.inf"
E2E_ADDON_INF="$E2E_DISCS/addon/inst.inf"
E2E_INSTDIR='C:\Program Files\ほしまち工房\Tsukikage\'
E2E_RETURN='C:\launcher\menu.exe'
# Where a program of the build keeps its keys below HKLM: a 32-bit one (E2E_WOW64=1) in the 32-bit view.
E2E_SOFTWARE=SOFTWARE
[ "${E2E_WOW64:-0}" = 1 ] && E2E_SOFTWARE='SOFTWARE\WOW6432Node'
e2e_failed=0

e2e_fail() {
  echo "e2e: FAILED: $*"
  e2e_failed=1
  exit 1
}

e2e_end() {
  local rc=$?
  [ "$e2e_failed" = 1 ] && rc=1
  if [ "$rc" != 0 ] && [ "$rc" != 77 ]; then
    SESSION_KEEP=1
    echo "e2e: the prefix is kept in $SESSION_PREFIX, the screenshots are in $SESSION_SHOTS"
  fi
  session_close
  declare -F qemu_binfmt_release >/dev/null && qemu_binfmt_release
  exit "$rc"
}

# e2e_begin NAME [--tmpfs SIZE]: a fresh prefix with the sample discs, the game disc in D:, the
# sample program as the disc menu C:\launcher\menu.exe, the key of the shared-file counts, and the screen.
e2e_begin() {
  local name="$1"
  shift
  # E2E_UIDRIVER: a driver of another build (the x86_64 one, which runs natively beside a 32-bit installer).
  SESSION_UIDRIVER="${E2E_UIDRIVER:-$E2E_BUILD/tools/uidriver/uidriver.exe}"
  local f
  for f in "$SESSION_UIDRIVER" "$E2E_DISCS/disc1/inst.exe" "$E2E_DISCS/addon/inst.exe" "$E2E_DISCS/disc2/disc.id"; do
    [ -f "$f" ] || { echo "e2e: $f is missing: build the targets inst, uidriver and sample_disc"; exit 1; }
  done
  local work="$E2E_BUILD/e2e/$name"
  rm -rf "$work"
  SESSION_SHOTS="$work/shots"
  SESSION_KEEP="${E2E_KEEP:-0}"  # 1: keep the prefix of a passed test too
  trap e2e_end EXIT
  [ "${E2E_QEMU:-0}" = 1 ] || [ "${E2E_WOW64:-0}" = 1 ] && SESSION_RUNNER=winerun32.sh  # the prefix of the 32-bit runs
  session_open "$work/prefix" "$E2E_WINE_ROOT" || e2e_fail "cannot make the Wine prefix"
  if [ "${E2E_WOW64:-0}" = 1 ]; then
    # The build's 32-bit installer as the WOW64 process it is on 64-bit Windows, started by the x86_64 driver.
    SESSION_LOADER="$E2E_WINE_ROOT/wow64-loader/lib/wine/wine64"
    [ -x "$SESSION_LOADER" ] || e2e_fail "the WOW64 loader is missing in $E2E_WINE_ROOT (made by tools/winerun32.sh)"
  fi
  if [ "${E2E_QEMU:-0}" = 1 ]; then
    # The build's 32-bit installer in Wine's 32-bit loader under qemu-user (tools/qemu_binfmt.sh).
    # shellcheck source=tools/qemu_binfmt.sh
    source "$e2e_repo/tools/qemu_binfmt.sh"
    qemu_binfmt_hold || e2e_fail "cannot hand 32-bit programs to qemu"
  fi
  # The prefix's own user, whose folders hold the per-user start menu and desktop.
  E2E_USER="$(ls "$SESSION_PREFIX/drive_c/users" | grep -v '^Public$' | head -n 1)"
  session_disc disc1 "$E2E_DISCS/disc1"
  session_disc disc2 "$E2E_DISCS/disc2"
  session_disc addon "$E2E_DISCS/addon"
  session_insert disc1
  mkdir -p "$SESSION_PREFIX/drive_c/launcher"
  cp "$E2E_DISCS/disc1/tsukikage.exe" "$SESSION_PREFIX/drive_c/launcher/menu.exe"
  if [ "${1:-}" = --tmpfs ]; then
    session_tmpfs "$2" || exit 77
  fi
  session_screen || e2e_fail "cannot start the screen"
  # Every Windows has the system's shared-file counts; a new Wine prefix has no key for them yet.
  session_wine reg add "HKLM\\$E2E_SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs" /f >/dev/null 2>&1 ||
    e2e_fail "cannot make the key of the shared-file counts"
}

# e2e_disc_variant NAME FROM STATEMENT: a copy of the disc FROM whose inst.inf has one statement more.
e2e_disc_variant() {
  local folder="$SESSION_PREFIX/e2e-disc-$1"
  cp -r "$E2E_DISCS/$2" "$folder"
  chmod u+w "$folder/inst.inf"
  printf '\r\n%s\r\n' "$3" >>"$folder/inst.inf"
  session_disc "$1" "$folder"
}

# e2e_run SCENARIO [NAME=VALUE ...]: runs a scenario of tests/e2e; a failing step fails the test.
# NEEDED, the size the dialog must show for the full installation, is computed from the discs.
e2e_run() {
  local scenario="$1"
  shift
  local needed
  needed="$(python3 "$e2e_dir/check_install.py" needed --source "$E2E_INF" フルインストール "$E2E_DISCS/disc1" --index 0)"
  echo "e2e: scenario $scenario $*"
  session_driver "$e2e_dir/$scenario" "NEEDED=$needed" "$@" || e2e_fail "scenario $scenario"
}

# e2e_check WHAT ARGS: a check of check_install.py on this prefix.
e2e_check() {
  local what="$1"
  shift
  python3 "$e2e_dir/check_install.py" "$what" --prefix "$SESSION_PREFIX" "$@" || e2e_fail "check $what $*"
}

# The marker the sample program leaves when it is started (see sample/game/sample_game.cpp).
e2e_started() {
  [ -f "$SESSION_MARKERS/$1.started" ]
}

e2e_full_files() {
  e2e_check files --instdir "${1:-$E2E_INSTDIR}" \
    --source "$E2E_INF" フルインストール "$E2E_DISCS/disc1" "$E2E_DISCS/disc2" --allow uninst.inf
}

# e2e_windows_file_counted: the sample's file in the Windows folder holds exactly one reference in the
# system's shared-file counts (SharedDLLs). Wine's reg.exe is asked up to three times: once, beside the
# qemu test, it printed nothing at all for a value that was there.
e2e_windows_file_counted() {
  local count="" answer="" try
  for try in 1 2 3; do
    answer="$(session_wine reg query "HKLM\\$E2E_SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs" \
      /v 'C:\windows\tsukikage.ini' 2>&1 | tr -d '\r')"
    count="$(awk 'NF >= 3 && $(NF-1) == "REG_DWORD" { print $NF }' <<<"$answer")"
    [ -n "$count" ] && break
    echo "e2e: reg.exe gave no count (try $try): $answer"
  done
  [ "$count" = 0x1 ] || e2e_fail "the shared-file count of tsukikage.ini is '$count', not 0x1"
}

# A Unix folder as Wine shows it: Z:\...\ .
e2e_win() {
  local p
  p="$(cd "$1" && pwd)"
  printf 'Z:%s\\' "${p//\//\\}"
}

# e2e_wait_started PROGRAM: waits (20 s) for the sample program's marker.
e2e_wait_started() {
  local i
  for i in $(seq 200); do
    e2e_started "$1" && return 0
    sleep 0.1
  done
  return 1
}

# e2e_big_game_disc NAME MB: a copy of the game disc, known as NAME, whose cg\chara.pak is MB
# megabytes long (zeros, a sparse file): its copy lasts, so that a moment in the middle of it can be
# caught. Kept beside the prefix, out of the machine's drives that machine_state.py takes.
e2e_big_game_disc() {
  local folder
  folder="$(dirname "$SESSION_PREFIX")/disc-$1"
  cp -a "$E2E_DISCS/disc1" "$folder"
  chmod u+w "$folder/cg" "$folder/cg/chara.pak"
  rm "$folder/cg/chara.pak"
  truncate -s "$2M" "$folder/cg/chara.pak"
  session_disc "$1" "$folder"
}

# log_text NAME: the installer's log NAME (a cp932 file beside the prefix) as UTF-8 text, one line per
# step. log_has NAME TEXT: fails the test unless a line of it holds TEXT.
log_text() { iconv -f cp932 -t utf-8 "$(dirname "$SESSION_PREFIX")/$1" | tr -d '\r'; }
log_has() { grep -qF -- "$2" <<<"$(log_text "$1")" || e2e_fail "$1 has no line with: $2"; }

# e2e_journals: the installer's journals in the system's Temp folder (Unix paths, one a line).
e2e_journals() {
  compgen -G "$SESSION_PREFIX/drive_c/windows/temp/inst-*.journal"
}

# e2e_kill NAME: SIGKILL to the session's processes of NAME.exe (the Windows program's name, as Wine
# shows it in the process's first argument), as a crash would: no chance to clean up. Returns once
# they have ended.
# e2e_pids NAME: the Unix processes of the session's NAME.exe (the Windows program's name, as Wine shows
# it in the process's first argument), into the array e2e_found_pids. Shell builtins only.
e2e_pids() {
  local want="${1,,}.exe" p exe environ=() entry
  e2e_found_pids=()
  for p in /proc/[0-9]*; do
    exe=""
    IFS= read -r -d '' exe 2>/dev/null <"$p/cmdline"
    exe="${exe##*\\}"
    [ "${exe,,}" = "$want" ] || continue
    mapfile -d '' -t environ <"$p/environ" 2>/dev/null
    for entry in "${environ[@]}"; do
      [ "$entry" = "WINEPREFIX=$SESSION_PREFIX" ] && { e2e_found_pids+=("${p#/proc/}"); break; }
    done
  done
  [ "${#e2e_found_pids[@]}" -gt 0 ]
}

e2e_kill() {
  local want="${1,,}.exe" p pids=()
  e2e_pids "$1" && pids=("${e2e_found_pids[@]}")
  [ "${#pids[@]}" -gt 0 ] || { echo "e2e: no process $want in the session"; return 1; }
  kill -KILL "${pids[@]}" 2>/dev/null
  local i left
  for i in $(seq 200); do
    left=0
    for p in "${pids[@]}"; do
      # A zombie has ended; it only waits for its parent.
      [ -e "/proc/$p" ] && [ "$(awk '{ print $3 }' "/proc/$p/stat" 2>/dev/null)" != Z ] && left=1
    done
    [ "$left" = 0 ] && return 0
    sleep 0.05
  done
  echo "e2e: $want did not end"
  return 1
}

# e2e_run_killed SCENARIO [NAME=VALUE ...] -- CHECK [ARGS]: runs a scenario that waits for the end of
# the installer, and kills the installer (e2e_kill) as soon as the command CHECK succeeds: a moment
# looked for from the host every 10 ms, so that a throttled installer is caught in it. CHECK should
# start no process (shell builtins only).
e2e_run_killed() {
  local scenario="$1" words=()
  shift
  while [ "$#" -gt 0 ] && [ "$1" != -- ]; do
    words+=("$1")
    shift
  done
  shift
  echo "e2e: scenario $scenario ${words[*]}, killed when $*"
  session_driver "$e2e_dir/$scenario" "${words[@]}" &
  local driver=$! pause
  # The loop starts no process of its own (a check is a shell function; the pause a read with a
  # timeout on a pipe that never delivers): on a busy machine a process start may take longer than
  # a short moment lasts.
  exec {pause}<> <(:)
  until "$@"; do
    if ! kill -0 "$driver" 2>/dev/null; then
      exec {pause}<&-
      wait "$driver"
      e2e_fail "scenario $scenario ended before the moment ($*)"
    fi
    read -r -t 0.01 -u "$pause" _ || true
  done
  exec {pause}<&-
  e2e_kill inst || e2e_fail "cannot kill the installer"
  wait "$driver" || e2e_fail "scenario $scenario"
}

# e2e_stepped START MOMENT: a check for e2e_run_killed that sees a moment too short to be caught between
# two looks of its loop. Once START holds, the installer is stepped: stopped (SIGSTOP) while the host
# looks for MOMENT, and let run for a short while (a fifth of a millisecond at least) between two looks;
# a step of it that is missed leaves the moment to the next one, so the loop goes on until it is caught.
# Caught, the installer stays stopped until it is killed. START and MOMENT are shell functions that start
# no process.
e2e_stepped() {
  "$1" || return 1
  e2e_pids inst || return 1
  [ -n "${e2e_step_pause:-}" ] || exec {e2e_step_pause}<> <(:)
  local look
  for look in {1..20000}; do
    kill -STOP "${e2e_found_pids[@]}" 2>/dev/null
    # Seen, it is looked at again once every thread has stopped: a write still under way may end it.
    if "$2"; then
      e2e_all_stopped "${e2e_found_pids[@]}"
      "$2" && return 0
    fi
    kill -CONT "${e2e_found_pids[@]}" 2>/dev/null
    read -r -t 0.0002 -u "$e2e_step_pause" _
  done
  return 1
}

# e2e_all_stopped PID...: waits until every thread of the processes has stopped, so that a write one of
# them was in the middle of has landed. Shell builtins only; a few ms, so only when it matters.
e2e_all_stopped() {
  local pid stat line state tries
  for pid in "$@"; do
    for stat in /proc/"$pid"/task/*/stat; do
      for tries in {1..100000}; do
        IFS= read -r line 2>/dev/null <"$stat" || break  # the thread has ended
        state="${line##*) }"
        state="${state%% *}"
        [ "$state" = T ] || [ "$state" = t ] || [ "$state" = Z ] || [ "$state" = X ] && break
      done
    done
  done
}

# e2e_power_cut: the prefix's whole Wine ends at once, its programs with its wineserver, as when the
# machine loses power; then the wineserver again, kept alive as session_screen keeps it.
e2e_power_cut() {
  WINEPREFIX="$SESSION_PREFIX" wineserver -k >/dev/null 2>&1
  WINEPREFIX="$SESSION_PREFIX" wineserver -w >/dev/null 2>&1
  session_env
  wineserver -p >/dev/null 2>&1 </dev/null || e2e_fail "the wineserver does not start again"
}
