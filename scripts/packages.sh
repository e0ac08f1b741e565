#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need
# (only those that are missing). Run as root or with sudo available.
set -euo pipefail
packages=(
  g++ cmake ninja-build
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-translations-l10n
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  libssl-dev zlib1g-dev libgtest-dev
  fonts-dejavu-core fonts-liberation2
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
