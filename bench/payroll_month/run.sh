#!/usr/bin/env bash
# Runs the payroll month benchmark against a throwaway cluster. Usage: bench/payroll_month/run.sh [build dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
dir=/tmp/brim-bench-pg-$$
"$root/scripts/pgtmp.sh" start "$dir"
trap '"$root/scripts/pgtmp.sh" stop "$dir"' EXIT
user=$([ "$(id -u)" = 0 ] && echo postgres || id -un)
"$build/bench/payroll_month/bench_payroll_month" "host=$dir/sock port=5432 dbname=postgres user=$user"
