#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer (conversions of floating
# numbers that do not fit their integer type included) into a folder of its own and runs every test
# there; the first fault a sanitizer finds ends its test as a failure.
# With --thread, builds the test programs whose work runs on threads of their own (db, common,
# payroll, bottling) with ThreadSanitizer instead, into a folder of its own, and runs them (or the
# tests the ctest arguments name); the first data race or lock taken out of order fails its test.
# Usage: scripts/sanitize.sh [--thread] [ctest arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
if [ "${1:-}" = --thread ]; then
  shift
  build=${BRIM_TSAN_DIR:-$root/build-tsan}
  flags="-fsanitize=thread -fno-omit-frame-pointer"
  targets=(db_tests common_tests payroll_tests bottling_tests)
  [ $# -gt 0 ] || set -- -R '^(db|common|payroll|bottling)_tests'
  # What the sanitizer finds in a library of the system, and not in the program, is suppressed by
  # the list beside this script, which says why for each; the longest history keeps the stack of
  # each access of a race, which the list matches.
  export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:history_size=7:suppressions=$root/scripts/tsan-suppressions.txt}
else
  build=${BRIM_SANITIZE_DIR:-$root/build-sanitize}
  flags="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
  targets=()
  # Leaks are not counted: Qt and the font and printing libraries keep what they allocate once
  # until the process ends. What the sanitizer finds in a library of the system is suppressed by
  # the list beside this script.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:suppressions=$root/scripts/sanitize-suppressions.txt}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
target_args=()
for target in "${targets[@]}"; do target_args+=(--target "$target"); done
cmake --build "$build" "${target_args[@]}"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
