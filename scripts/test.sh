#!/usr/bin/env bash
# Builds the project, a compiler warning being an error, and runs every test headless.
# Usage: scripts/test.sh [ctest arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=${BRIM_BUILD_DIR:-$root/build}
export QT_QPA_PLATFORM=offscreen
"$root/scripts/build.sh" "$build"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
