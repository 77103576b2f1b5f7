#!/usr/bin/env bash
# Measures how long CI takes: .ci/run in a fresh clone of a commit, in a folder of its own under
# /tmp, with a compiler cache of its own (the shared cache is neither used nor disturbed).
#   cold  the cache is empty
#   warm  the cache was filled by another clone of the same commit in another folder (the cold run's)
# Each pair runs on all cores ("all") and on two cores ("two": taskset -c 0,1).
# Usage: scripts/ci-time.sh [--rev COMMIT] [all|two]...     (default: all two)
# Prints, per run, the time of .ci/run, of its tests, the rest (mostly the build), the processor time
# its programs used (the database servers the tests start aside) and the cache hits. On a busy
# machine the elapsed time says little; the processor time divided by the cores is about the least an
# idle machine would take.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rev=HEAD
sets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --rev) rev=${2:?commit}; shift 2 ;;
    all | two) sets+=("$1"); shift ;;
    *) echo "usage: $0 [--rev COMMIT] [all|two]..." >&2; exit 2 ;;
  esac
done
[ ${#sets[@]} -gt 0 ] || sets=(all two)
commit=$(git -C "$root" rev-parse --verify "$rev^{commit}")
work=$(mktemp -d /tmp/brim-ci-time.XXXXXX)
trap 'rm -rf "$work"' EXIT

minutes() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

stat_of() { awk -v k="$2" '$1 == k { print $2 }' <<<"$1"; }

# run NAME CACHE [taskset arguments...]: .ci/run in a fresh clone at $work/NAME, one line of figures.
run() {
  local name=$1 cache=$2 dir=$work/$1 log=$work/$1.log
  shift 2
  git clone -q "$root" "$dir"
  git -C "$dir" checkout -q --detach "$commit"
  CCACHE_DIR=$cache ccache -z >/dev/null
  local start=$SECONDS status=0 TIMEFORMAT='%0U %0S'
  # The run's own redirections sit in a group of their own: on the timed command they would take
  # the time's report with them.
  { time { (cd "$dir" && CCACHE_DIR=$cache CI=true "$@" bash .ci/run) >"$log" 2>&1 </dev/null; }; } 2>"$log.cpu" ||
    status=$?
  local total=$((SECONDS - start))
  local tests stats hits misses user system cpu
  read -r user system <"$log.cpu"
  cpu=$((user + system))
  tests=$(sed -n 's/^Total Test time (real) = *\([0-9]*\).*/\1/p' "$log")
  stats=$(CCACHE_DIR=$cache ccache --print-stats)
  hits=$(($(stat_of "$stats" direct_cache_hit) + $(stat_of "$stats" preprocessed_cache_hit)))
  misses=$(stat_of "$stats" cache_miss)
  rm -rf "$dir"
  if [ "$status" -ne 0 ]; then
    echo "$name: .ci/run failed ($status) after $(minutes "$total"); the end of its output:"
    tail -n 30 "$log"
    return 1
  fi
  echo "$name: $(minutes "$total") (tests $(minutes "${tests:-0}"), the rest $(minutes $((total - ${tests:-0})))); processor time $(minutes "$cpu"); compiler cache: $hits hits, $misses misses"
}

echo "Commit $(git -C "$root" log -1 --format='%h %s' "$commit"), on $(nproc) cores"
for set in "${sets[@]}"; do
  cache=$work/ccache-$set
  mkdir -p "$cache"
  if [ "$set" = all ]; then
    run cold-all-cores "$cache"
    run warm-all-cores "$cache"
  else
    run cold-two-cores "$cache" taskset -c 0,1
    run warm-two-cores "$cache" taskset -c 0,1
  fi
  rm -rf "$cache"
done
