#!/usr/bin/env bash
# Installs every Debian package that building, testing and looking at Ledgora need.
# Does nothing when all of them are already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-multimedia-dev libqt6opengl6-dev
  libqt6sql6 qt6-qpa-plugins libgl-dev
  libsqlite3-dev libzip-dev libofx-dev libxlsxwriter-dev libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # reading the Paradox tables of dossiers made by the Windows version (platform/paradox)
  pxlib-dev
  xvfb xauth imagemagick xdotool poppler-utils
  fonts-dejavu-core
  # Qt's own French texts (context menus, standard buttons, key names in menus), loaded at start-up
  qt6-translations-l10n
  # the include-order check (.ci/check-includes.py), run as a test
  python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
