#!/usr/bin/env bash
# Runs a benchmark program against a throwaway PostgreSQL cluster with the server's default
# durability, giving it the cluster's connection string as its only argument.
# Usage: bench/with_cluster.sh PROGRAM
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:?benchmark program}
dir=/tmp/brim-bench-pg-$$
"$root/scripts/pgtmp.sh" start "$dir" durable
trap '"$root/scripts/pgtmp.sh" stop "$dir"' EXIT
user=$([ "$(id -u)" = 0 ] && echo postgres || id -un)
"$program" "host=$dir/sock port=5432 dbname=postgres user=$user"
