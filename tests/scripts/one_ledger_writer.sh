#!/usr/bin/env bash
# LEDGER lines are added by the posting writer alone (ledger/posting_writer.cpp): no other source of
# the program, SQL of the derived objects included, inserts into LEDGER, copies rows into it
# (db::RowCopy) or writes through its description.
set -euo pipefail
root=${1:?source tree}
cd "$root"
found=$(git grep -n -i -E 'insert[[:space:]]+into[[:space:]]+"?ledger"?([^_a-z0-9]|$)|ledger_row_map\(\)\.(insert|update)|\.to[[:space:]]*=[^;]*"ledger"' \
  -- src ':!src/ledger/posting_writer.cpp' || true)
[ -z "$found" ] && exit 0
echo "LEDGER written outside the posting writer:"
echo "$found"
exit 1
