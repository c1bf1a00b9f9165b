#!/usr/bin/env bash
# Builds Reeldex with its tests and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
BUILD_DIR=$root/build bash "$root/scripts/build.sh" -DREELDEX_TESTS=ON -DREELDEX_WERROR=${REELDEX_WERROR:-OFF}
cd "$root/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
