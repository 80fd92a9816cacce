#!/usr/bin/env bash
# Installs every Debian package the build and the tests need, and the ja_JP.UTF-8, en_US.UTF-8 and zh_CN.UTF-8
# locales.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 mingw-w64-tools binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  wine wine64 cmake ninja-build locales googletest
  xvfb xauth x11-utils xdotool imagemagick fonts-ipafont-gothic fonts-wine
  python3
)

# The shipped image is 32-bit: its tests need the 32-bit Windows DLLs (libwine:i386) for the WOW64 route, and
# the 32-bit loader (wine32:i386) run by qemu-user-static for the route that draws windows.
packages_i386=(libwine:i386 wine32:i386)
packages+=(qemu-user-static)
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: the i386 architecture is not enabled; run this script as root" >&2
    exit 1
  fi
  echo "setup: enabling the i386 architecture"
  dpkg --add-architecture i386
fi
packages+=("${packages_i386[@]}")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: missing packages (${missing[*]}); run this script as root" >&2
    exit 1
  fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# ja_JP.UTF-8 gives Wine the code page 932 of every test; en_US.UTF-8 and zh_CN.UTF-8 the code pages 1252
# and 936 of the tests that show the installer on a system set to another language.
for loc in ja_JP en_US zh_CN; do
  if ! locale -a 2>/dev/null | grep -qi "^$loc\.utf-\?8\$"; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "setup: the $loc.UTF-8 locale is missing; run this script as root" >&2
      exit 1
    fi
    echo "setup: generating the $loc.UTF-8 locale"
    sed -i "s/^# *\($loc.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -q "^$loc.UTF-8 UTF-8" /etc/locale.gen || echo "$loc.UTF-8 UTF-8" >> /etc/locale.gen
    locale-gen >/dev/null
  fi
done
