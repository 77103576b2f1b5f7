#!/usr/bin/env bash
# Runs the stock views benchmark against a throwaway cluster. Usage: bench/stock_views/run.sh [build dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exec "$root/bench/with_cluster.sh" "${1:-$root/build}/bench/stock_views/bench_stock_views"
