#!/usr/bin/env bash
# Installs what the builds need on a Debian machine, and the further packages named after it
# (scripts/managed.sh adds its window manager); quick when everything is there.
#   bash scripts/deps.sh [PACKAGE...]
set -euo pipefail
# fonts-wine: Wine's own fonts (Marlett draws the caption buttons); only a recommendation of
# wine, so --no-install-recommends leaves it out.
pkgs=(cmake ninja-build g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 fonts-wine xvfb
      xauth x11-apps imagemagick googletest zlib1g-dev clang libclang-rt-14-dev socat
      zip unzip cups-daemon cups-client printer-driver-cups-pdf poppler-utils "$@")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
