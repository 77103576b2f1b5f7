#!/usr/bin/env bash
# Advisory locks are taken and let go by the lock layer alone (db/advisory_locks.h/.cpp), which
# makes every lock's keys by one rule: no other source of the program calls the server's advisory
# lock functions. db/lock_waits.cpp names them only to know a statement that may wait.
set -euo pipefail
root=${1:?source tree}
cd "$root"
found=$(git grep -n -i -E 'pg_[a-z_]*advisory' \
  -- src ':!src/db/advisory_locks.h' ':!src/db/advisory_locks.cpp' ':!src/db/lock_waits.cpp' || true)
[ -z "$found" ] && exit 0
echo "Advisory-lock SQL outside the lock layer (db/advisory_locks.h):"
echo "$found"
exit 1
