#!/usr/bin/env bash
# Started by root from a folder only root may enter, the test cluster starts and stops without the
# server's user complaining that it cannot stay in that folder.
set -euo pipefail
pgtmp=${1:?path of pgtmp.sh}
if [ "$(id -u)" != 0 ]; then
  echo "not root: the server runs as this user, who may enter its own folders"
  exit 0
fi
private=$(mktemp -d)
cluster=$(mktemp -u /tmp/brim-pg-private-XXXXXX)
trap 'cd /; "$pgtmp" stop "$cluster" >/dev/null 2>&1 || true; rm -rf "$private"' EXIT
chmod 700 "$private"
cd "$private"
said=$("$pgtmp" start "$cluster" 2>&1 && "$pgtmp" stop "$cluster" 2>&1)
if grep -q "could not change directory" <<<"$said"; then
  echo "$said"
  exit 1
fi
