#!/usr/bin/env bash
# Every file and folder that ARCHITECTURE.md names in backticks is in the tree: a name with a "/",
# or a file name with an extension of the tree's files (a pattern with "*" is to match at least one
# file). A name is found under any folder ("posting_writer.h", "ledger/posting_writer.h"); a
# placeholder ("frm_<name>.cpp") is not looked for.
set -euo pipefail
root=${1:?source tree}
cd "$root"
grep -o '`[^`]*`' ARCHITECTURE.md | tr -d '`' | grep -E '^[A-Za-z0-9_.*/-]+$' |
  grep -E '/|\.(h|cpp|sh|sql|txt|cmake|md|json|tsv)$' | sort -u |
  awk -v files=<(git ls-files) '
    # The name as a pattern of whole path parts: "*" within one folder, the rest as it stands.
    {
      name[NR] = $0
      p = $0
      sub(/\/$/, "", p)
      gsub(/[.+?^$()|{}]/, "\\\\&", p)
      gsub(/\*/, "[^/]*", p)
      pattern[NR] = "(^|/)" p "(/|$)"
    }
    END {
      while ((getline path < files) > 0)
        for (i in pattern)
          if (!(i in found) && path ~ pattern[i])
            found[i] = 1
      for (i = 1; i <= NR; i++)
        if (!(i in found)) {
          print "ARCHITECTURE.md names " name[i] ", which is not in the tree"
          missing = 1
        }
      exit missing
    }'
