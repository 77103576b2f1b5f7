#!/usr/bin/env bash
# Runs the payroll month benchmark against a throwaway cluster. Usage: bench/payroll_month/run.sh [build dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exec "$root/bench/with_cluster.sh" "${1:-$root/build}/bench/payroll_month/bench_payroll_month"
