#!/usr/bin/env bash
# Builds Reeldex and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
BUILD_DIR=$root/build bash "$root/scripts/build.sh" -DREELDEX_TESTS=OFF
exec "$root/build/src/reeldex" "$@"
