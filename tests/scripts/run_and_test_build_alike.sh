#!/usr/bin/env bash
# scripts/run.sh and scripts/test.sh configure the build alike, so that one reuses the objects the
# other compiled; run.sh builds again with warnings left as warnings only when the build failed on
# a warning. A stand-in cmake records each call and fails every build with a warning made an error,
# so neither script gets past its build.
set -euo pipefail
root=${1:?source tree}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
cat >"$work/bin/cmake" <<'END'
#!/usr/bin/env bash
echo "$*" | sed "s|$BRIM_BUILD_DIR|BUILD|g" >>"$CALLS"
if [ "$1" = --build ]; then
  echo "a.cpp:1:5: error: unused variable 'x' [-Werror=unused-variable]" >&2
  exit 1
fi
END
chmod +x "$work/bin/cmake"
export PATH="$work/bin:$PATH" BRIM_BUILD_DIR="$work/build" BRIMVALETTA_HOME="$work/home"
failures=0

calls_of() {
  export CALLS="$work/$1.calls"
  : >"$CALLS"
  ! "$root/scripts/$1.sh" "${@:2}" >"$work/$1.out" 2>&1 || { echo "$1.sh went on past a failed build"; failures=1; }
}
calls_of test
calls_of run --setup-only

test_configure=$(sed -n 1p "$work/test.calls")
run_configure=$(sed -n 1p "$work/run.calls")
case "$test_configure" in
  *-DBRIM_WARNINGS_AS_ERRORS=ON*) ;;
  *) echo "test.sh does not make warnings errors: $test_configure"; failures=1 ;;
esac
[ "$test_configure" = "$run_configure" ] \
  || { echo "run.sh configures otherwise than test.sh:"; echo "  test: $test_configure"; echo "  run:  $run_configure"; failures=1; }
[ "$(grep -c -- '^--build' "$work/test.calls")" = 1 ] || { echo "test.sh built more than once:"; cat "$work/test.calls"; failures=1; }
expected_retry="${test_configure/-DBRIM_WARNINGS_AS_ERRORS=ON/-DBRIM_WARNINGS_AS_ERRORS=OFF}"
[ "$(sed -n 3p "$work/run.calls")" = "$expected_retry" ] \
  || { echo "run.sh did not build again with warnings left as warnings:"; cat "$work/run.calls"; failures=1; }
exit $failures
