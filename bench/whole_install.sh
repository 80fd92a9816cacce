#!/usr/bin/env bash
# Whole installations side by side, in interleaved rounds: the real inst.exe driven through its dialog
# by the UI driver (start to the completion box), an NSIS installer built here by Debian's makensis
# (CopyFiles from the same disc folder, silent) and Wine's xcopy of that folder. Every run gets a fresh
# copy of one prepared Wine prefix; the source is warm. Sourced by tools/bench.sh, which sets
#   here build data root runs results, and the function record RUN SET METHOD.
# whole_install_set SET: SET is a data set folder of $data (small: 3,000 files; large: four 256 MiB files).

source "$here/tools/uidriver/session.sh"

# A disc folder for SET: inst.exe, an inst.inf whose one type lists every file, the files below files\.
whole_disc() {
  local set=$1 disc="$data/disc-$1"
  rm -rf "$disc"
  mkdir -p "$disc"
  cp "$build/inst.exe" "$disc/inst.exe"
  ln -s "$data/$set" "$disc/files"
  python3 - "$data/$set" "$disc/inst.inf" <<'PY'
import os, sys
root, out = sys.argv[1], sys.argv[2]
entries = []
for folder, dirs, files in os.walk(root):
    dirs.sort()
    for name in sorted(files):
        rel = os.path.relpath(os.path.join(folder, name), root).replace("/", "\\")
        entries.append('"files\\%s"' % rel)
text = ('VenderName = "Bench";\r\nAppName = "Whole";\r\nAppNameW = "ベンチマーク";\r\n'
        'Uninstaller = "uninst.exe";\r\nInstType = "Full";\r\nFull = ' + ",\r\n".join(entries) + ";\r\n")
with open(out, "wb") as f:
    f.write(text.encode("cp932"))
PY
  cat > "$disc/peer.nsi" <<NSI
Unicode true
Target amd64-unicode
OutFile "peer.exe"
InstallDir "C:\\nsis"
SilentInstall silent
RequestExecutionLevel user
Section
  SetOutPath "\$INSTDIR"
  CopyFiles /SILENT "H:\\disc-$set\\files\\*.*" "\$INSTDIR"
SectionEnd
NSI
  (cd "$disc" && makensis -V1 peer.nsi >/dev/null) || { echo "makensis failed" >&2; return 1; }
}

# Files below a folder of the prefix, but the installer's own uninst.inf.
whole_count() { find "$1" -type f ! -name uninst.inf | wc -l; }

# whole_run RUN SET METHOD: one timed run in a fresh session; records seconds (and, for inst, the part
# before the copy and the copy).
whole_run() {
  local run=$1 set=$2 method=$3
  local prefix="$build/bench-session"
  SESSION_UIDRIVER="$build/tools/uidriver/uidriver.exe"
  session_open "$prefix" "$root" || { echo "whole: cannot make a prefix" >&2; return 1; }
  session_screen || { echo "whole: cannot start the screen" >&2; session_close; return 1; }
  local target expected t0 t1 out
  expected=$(find -L "$data/disc-$set/files" -type f | wc -l)
  sync
  case "$method" in
    inst)
      target="$prefix/drive_c/Bench/Game"
      # Into a file: programs that Wine starts on the way (the desktop) keep a pipe open after the driver ends.
      local log="$build/bench-whole-driver.txt"
      session_driver --quiet "$here/bench/whole_install.txt" "DISC=H:\\disc-$set" >"$log" 2>&1 ||
        { echo "whole: the installer's run failed:" >&2; cat "$log" >&2; session_close; return 1; }
      awk -v run="$run" -v set="$set" '
        $1 == "clock" { t[$2] = $3 }
        END { printf "seconds=%f\nbefore_copy_seconds=%f\ncopy_seconds=%f\n", t["done"] - t["begin"],
              t["copy"] - t["begin"], t["done"] - t["copy"] }' "$log" | record "$run" "whole-$set" inst
      ;;
    nsis|xcopy)
      if [ "$method" = nsis ]; then
        target="$prefix/drive_c/nsis"
        t0=$(date +%s.%N)
        session_wine "H:\\disc-$set\\peer.exe" /S >/dev/null 2>&1
      else
        target="$prefix/drive_c/xcopy"
        t0=$(date +%s.%N)
        session_wine xcopy /e /i /q /y "H:\\disc-$set\\files" 'C:\xcopy\' >/dev/null 2>&1
      fi
      t1=$(date +%s.%N)
      awk -v a="$t0" -v b="$t1" 'BEGIN { printf "seconds=%f\n", b - a }' | record "$run" "whole-$set" "$method"
      ;;
  esac
  local copied
  copied=$(whole_count "$target")
  session_close
  if [ "$copied" != "$expected" ]; then
    echo "whole: $method copied $copied of $expected files" >&2
    return 1
  fi
}

whole_install_set() {
  local set=$1
  command -v makensis >/dev/null || { echo "whole: makensis is missing (tools/bench.sh installs nsis)" >&2; return 1; }
  whole_disc "$set" || return 1
  # Warm: the first round should not pay for reading the disc from the platter.
  cat $(find -L "$data/disc-$set/files" -type f) >/dev/null
  local run methods shift_by method
  for run in $(seq 1 "$runs"); do
    echo "whole installation ($set), round $run of $runs ..." >&2
    methods=(inst nsis xcopy)
    shift_by=$(( (run - 1) % 3 ))
    methods=("${methods[@]:$shift_by}" "${methods[@]:0:$shift_by}")
    for method in "${methods[@]}"; do
      whole_run "$run" "$set" "$method" || return 1
    done
  done
}
