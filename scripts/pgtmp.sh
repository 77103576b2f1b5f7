#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL cluster for the tests: data and socket under DIR (in /tmp),
# Unix socket only, so it never meets another server on the machine. As root the server runs as the
# postgres user.
# The test cluster trades durability for speed (no fsync, no waiting for commits); "durable" keeps
# the server's defaults, for benchmarks whose figures must hold for a real server, and counts what
# the server does for each kind of statement (pg_stat_statements), which they print beside their
# times.
# "restart" stops a started cluster at once, as a crash or a power cut does (its sessions end
# without a word to their clients), and starts it again, for tests of what a workstation meets then.
#   pgtmp.sh start DIR [durable] | restart DIR [durable] | stop DIR
set -euo pipefail
action=${1:?start or stop}
dir=${2:?cluster folder}
settings="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
[ "${3:-}" = durable ] && settings="-c shared_preload_libraries=pg_stat_statements -c pg_stat_statements.max=10000"
bindir=$(pg_config --bindir 2>/dev/null || true)
[ -x "$bindir/initdb" ] || bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)

# As root, from a folder the postgres user may enter: the build folder may be private to root.
as_owner() {
  if [ "$(id -u)" = 0 ]; then (cd / && runuser -u postgres -- "$@"); else "$@"; fi
}

start_server() {
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses='' -k $dir/sock -p 5432 $settings -c max_connections=200" \
    start >/dev/null || { cat "$dir/server.log"; exit 1; }
}

stop_cluster() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
}

case "$action" in
  start)
    stop_cluster
    rm -rf "$dir"
    mkdir -p "$dir/sock"
    [ "$(id -u)" = 0 ] && chown -R postgres:postgres "$dir"
    as_owner "$bindir/initdb" -D "$dir/data" -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
      || { cat "$dir/initdb.log"; exit 1; }
    # Members of brim_password_logins must give their password, as the logins of an installation
    # do; tests make such logins to see that a password reaches the server.
    sed -i '1i local all +brim_password_logins scram-sha-256' "$dir/data/pg_hba.conf"
    start_server
    as_owner psql -X -q -h "$dir/sock" -p 5432 -d postgres -c "CREATE ROLE brim_password_logins" >/dev/null
    ;;
  restart)
    stop_cluster
    start_server
    ;;
  stop)
    stop_cluster
    rm -rf "$dir"
    ;;
  *) echo "usage: $0 start|restart|stop DIR" >&2; exit 2 ;;
esac
