#!/usr/bin/env bash
# Installs the packages of the program and of its tests, builds, and runs
# every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/packages.sh tests
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
cd build
# No test found means the tests were not built: that is a failure here.
ctest --output-on-failure --no-tests=error --parallel "$(nproc)" --timeout 300
