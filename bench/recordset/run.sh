#!/usr/bin/env bash
# Runs the recordset benchmark against a throwaway cluster. Usage: bench/recordset/run.sh [build dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exec "$root/bench/with_cluster.sh" "${1:-$root/build}/bench/recordset/bench_recordset"
