# Shared part of the uninstaller's end-to-end tests (sourced after e2e.sh): the machine taken
# before the installation and after the uninstallation, the list of programs, the game played once.

# The folders a saved game of the sample lies in, and the saved game: all the uninstallation keeps.
E2E_SAVED_GAME=(
  'C:\Program Files\ほしまち工房'
  'C:\Program Files\ほしまち工房\Tsukikage'
  'C:\Program Files\ほしまち工房\Tsukikage\save'
  'C:\Program Files\ほしまち工房\Tsukikage\save\save01.dat'
)

# uninst_snapshot NAME: the machine's files and registry into NAME.json beside the prefix; the
# first one after Wine has set up the session's display.
uninst_snapshot() {
  if [ "$1" = before ]; then
    session_driver --quiet "$e2e_dir/desktop_ready.txt" >/dev/null || e2e_fail "the session's desktop is not there"
  fi
  python3 "$e2e_dir/machine_state.py" snapshot --prefix "$SESSION_PREFIX" \
    --out "$(dirname "$SESSION_PREFIX")/$1.json" || e2e_fail "cannot take the machine's state ($1)"
}

# uninst_compare: the machine after the uninstallation is the one before the installation, but
# for the saved game and its folders.
uninst_compare() {
  local work
  work="$(dirname "$SESSION_PREFIX")"
  python3 "$e2e_dir/machine_state.py" compare "$work/before.json" "$work/after.json" \
    --added "${E2E_SAVED_GAME[@]}" || e2e_fail "the machine differs from the one before the installation"
}

# uninst_listed: whether Wine's list of programs shows the product.
uninst_listed() {
  local listed
  listed="$(session_wine uninstaller --list 2>/dev/null | iconv -f cp932 -t utf-8 2>/dev/null)"
  grep -qF 'ほしまち工房-Tsukikage|||月影のラビリンス' <<<"$listed"
}

# uninst_play: the installed game run once, which saves.
uninst_play() {
  session_wine "${E2E_INSTDIR}tsukikage.exe" || e2e_fail "the installed game did not run"
  e2e_started tsukikage.exe || e2e_fail "the installed game did not start"
  [ -f "$SESSION_PREFIX/drive_c/Program Files/ほしまち工房/Tsukikage/save/save01.dat" ] ||
    e2e_fail "the game left no saved game"
}
