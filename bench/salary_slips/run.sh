#!/usr/bin/env bash
# Runs the salary slip benchmark against a throwaway cluster. Usage: bench/salary_slips/run.sh [build dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exec "$root/bench/with_cluster.sh" "${1:-$root/build}/bench/salary_slips/bench_salary_slips"
