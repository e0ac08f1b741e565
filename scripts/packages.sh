#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing: those that building and
# running the program need (the German hyphenation patterns break the
# reports' captions), and with "tests" also those of the tests (the
# test library, Qt's private headers for the input tests, the locale sources
# the locale test builds German locales from, the Firebird server that
# the multi-user tests start privately, and the CUPS scheduler with the
# generic PDF printer and poppler's tools that the printing tests print
# through and read back; the server packages also start services, which a
# desktop that only runs the program does not want). Run as root or with
# sudo available.
set -euo pipefail
packages=(
  g++ cmake ninja-build
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  libssl-dev zlib1g-dev
  fonts-dejavu-core fonts-liberation2 hyphen-de
)
case "${1:-}" in
  "") ;;
  tests) packages+=(libgtest-dev qt6-base-private-dev firebird3.0-server locales
                    cups cups-filters cups-client cups-bsd poppler-utils) ;;
  *) echo "usage: packages.sh [tests]" >&2; exit 2 ;;
esac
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
