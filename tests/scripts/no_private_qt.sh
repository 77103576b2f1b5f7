#!/usr/bin/env bash
# The program is built on Qt's public interface alone: no target links a private Qt module
# (Qt6::GuiPrivate, ...), no source includes a private or platform header, and the set-up installs
# no private headers.
set -euo pipefail
root=${1:?source tree}
cd "$root"
found=0
if git grep -nE 'Qt6?::[A-Za-z]+Private' -- '*CMakeLists.txt' '*.cmake'; then
  echo "a private Qt module is linked" >&2
  found=1
fi
if git grep -nE '#include *[<"](qpa/|private/|Qt[A-Za-z]+/private/)' -- '*.h' '*.cpp'; then
  echo "a private Qt header is included" >&2
  found=1
fi
if git grep -n 'private-dev' -- scripts/setup.sh; then
  echo "the set-up installs Qt's private headers" >&2
  found=1
fi
exit $found
