#!/usr/bin/env bash
# Configures and builds the tree the one way it is built, for running and for testing alike: the
# same compile commands, so that scripts/run.sh after scripts/test.sh, or after CI built the same
# commit in another folder (through the compiler cache), compiles nothing again. A warning is an
# error, unless --warnings-allowed is given.
#   scripts/build.sh BUILD_DIR [--warnings-allowed] [TARGET ...]    no target: everything
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?build folder}
shift
warnings_as_errors=ON
if [ "${1:-}" = --warnings-allowed ]; then
  warnings_as_errors=OFF
  shift
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRIM_WARNINGS_AS_ERRORS=$warnings_as_errors >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" "${targets[@]}"
