#!/usr/bin/env bash
# Installs the Debian packages the project needs; installs only what is missing. Safe to repeat.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache lld pkg-config git
  qt6-base-dev qt6-speech-dev qt6-multimedia-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
  libx11-dev libxcb1-dev libxkbcommon-dev libxkbcommon-x11-dev # the keys read from the X connection, Caps Lock's state
  xvfb openbox x11-utils xdotool # the typing tests on a desktop of their own (scripts/desktop.sh)
  libpq-dev postgresql postgresql-contrib postgresql-client
  libsodium-dev libxlsxwriter-dev libzip-dev libpugixml-dev python3-openpyxl
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qpdf poppler-utils python-matplotlib-data fonts-urw-base35
  libhpdf-dev # for bench/pdf only: the PDF library the writer is measured against
  clang-format # formats the lines a change touches (.clang-format)
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
