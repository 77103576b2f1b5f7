#!/usr/bin/env bash
# The build keeps the layers: a library names only libraries made before it and includes only the
# headers of the libraries it uses. Each case is a project of two folders, low before high (low
# with a windows library), set up with the project's own CMake functions; it must configure, or be
# refused with the reason.
set -euo pipefail
cmake_command=${1:?cmake}
functions=${2:?path of Brimvaletta.cmake}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A library's folder: its CMakeLists.txt and one source with the includes given.
library() {
  local folder=$1 name=$2 deps=$3 includes=$4
  mkdir -p "$folder"
  echo "brim_library($name DEPS $deps)" >"$folder/CMakeLists.txt"
  for header in $includes; do echo "#include \"$header\""; done >"$folder/$name.cpp"
}

# check <label> <low's deps> <low's includes> <high's deps> <high's includes> <ok, or what the refusal says>
check() {
  local label=$1 expected=$6 project="$work/$1"
  mkdir -p "$project"
  cat >"$project/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.25)
project(layers LANGUAGES CXX)
include($functions)
add_subdirectory(src/low)
add_subdirectory(src/low/windows)
add_subdirectory(src/high)
END
  library "$project/src/low" low "$2" "$3"
  library "$project/src/low/windows" low_windows low ""
  library "$project/src/high" high "$4" "$5"
  local said status=0
  said=$("$cmake_command" -S "$project" -B "$project/build" 2>&1) || status=$?
  if [ "$expected" = ok ] && [ $status -eq 0 ]; then return; fi
  if [ "$expected" != ok ] && [ $status -ne 0 ] && grep -qF "$expected" <<<"$(tr -s ' \n' ' ' <<<"$said")"; then return; fi
  echo "$label: expected '$expected', configure said (status $status):"
  echo "$said"
  failures=$((failures + 1))
}

check uses_one_before_it "" "" low "low/low.h" ok
check uses_one_through_another "" "" low_windows "low/low.h low/windows/low_windows.h" ok
check names_one_after_it high "" "" "" "low uses high, which is not a library made before it"
check includes_one_after_it "" "high/high.h" "" "" 'src/low/low.cpp: #include "high/high.h", but low does not use high'
check includes_one_it_does_not_name "" "" "" "low/low.h" 'src/high/high.cpp: #include "low/low.h", but high does not use low'
check logic_includes_its_windows "" "low/windows/low_windows.h" "" "" "but low does not use low_windows"
exit $((failures > 0))
