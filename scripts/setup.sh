#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then configures and builds
# every target, or only the targets named (passed on to scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev qt6-charts-dev libqt6opengl6-dev qt6-serialport-dev
  libssl-dev sqlcipher libsodium-dev libcurl4-openssl-dev postgresql libpq-dev
  libxlsxwriter-dev libzip-dev libzint-dev zlib1g-dev libjpeg-dev
  qt6-multimedia-dev
  libgtest-dev xvfb xauth xdotool socat iproute2 fonts-noto-cjk python3 python3-pyftpdlib openssl qt6-translations-l10n poppler-utils openbox x11-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

bash scripts/build.sh "$@"
