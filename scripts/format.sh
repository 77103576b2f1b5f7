#!/usr/bin/env bash
# Formats with .clang-format the lines of C++ that a change touches, committed or not, and only
# those (whole files would reformat lines that others are changing too); a file not yet added to
# git counts whole. --check changes nothing: it prints what formatting would change and fails if
# anything would.
# The change is everything since BASE, by default where the branch left main.
#   scripts/format.sh [--check] [BASE]
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
base=${1:-$(git merge-base HEAD main 2>/dev/null || git rev-parse HEAD)}
mapfile -t new_files < <(git ls-files --others --exclude-standard -- '*.cpp' '*.h')
if ! $check; then
  git diff -U0 --no-color "$base" -- '*.cpp' '*.h' | clang-format-diff -p1 -i
  [ ${#new_files[@]} -eq 0 ] || clang-format -i "${new_files[@]}"
  exit 0
fi
changes=$(git diff -U0 --no-color "$base" -- '*.cpp' '*.h' | clang-format-diff -p1)
for file in "${new_files[@]}"; do
  changes+=$(clang-format "$file" | diff -u --label "a/$file" --label "b/$file" "$file" - || true)
done
[ -z "$changes" ] && exit 0
echo "$changes"
exit 1
