#!/usr/bin/env bash
# Installs the packages that building and running need (not those of the
# tests), builds, and starts the program on the embedded database.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/packages.sh
bash scripts/build.sh
exec build/bin/kolvarendaten
