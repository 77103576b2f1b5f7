#!/usr/bin/env bash
# Runs the bottling re-posting benchmark against a throwaway cluster. Usage: bench/bottling_repost/run.sh [build dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exec "$root/bench/with_cluster.sh" "${1:-$root/build}/bench/bottling_repost/bench_bottling_repost"
