#!/usr/bin/env bash
# Runs the form register benchmark against a throwaway cluster. Usage: bench/tax_forms/run.sh [build dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exec "$root/bench/with_cluster.sh" "${1:-$root/build}/bench/tax_forms/bench_tax_forms"
