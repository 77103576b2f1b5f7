#!/usr/bin/env bash
# Runs the recordset benchmark against a throwaway cluster. Usage: bench/recordset/run.sh [build dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
dir=/tmp/brim-bench-pg-$$
"$root/scripts/pgtmp.sh" start "$dir"
trap '"$root/scripts/pgtmp.sh" stop "$dir"' EXIT
user=$([ "$(id -u)" = 0 ] && echo postgres || id -un)
"$build/bench/recordset/bench_recordset" "host=$dir/sock port=5432 dbname=postgres user=$user"
