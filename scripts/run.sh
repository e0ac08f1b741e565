#!/usr/bin/env bash
# Installs the packages, builds, and starts the program on the embedded database.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/packages.sh
bash scripts/build.sh
exec build/bin/kolvarendaten
