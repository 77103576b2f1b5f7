#!/usr/bin/env bash
# Installs what is missing, builds, makes sure a database is there and starts the program.
# With no DATA/pg_service.conf in the install folder it creates a private PostgreSQL cluster
# (Unix socket only), the company list and a first, example company, and writes the service file
# and DATA/logins.conf. A shared server is used by editing DATA/pg_service.conf instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=${BRIM_BUILD_DIR:-$root/build}
export CCACHE_BASEDIR=$root
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"

home=${BRIMVALETTA_HOME:-$HOME/BRIMVALETTA}
export BRIMVALETTA_HOME=$home
data=$home/DATA
mkdir -p "$data" "$home/FONTS"
chmod 700 "$data"

# The installation's logins: written once from the example, readable by the owner only.
if [ ! -f "$data/logins.conf" ]; then
  install -m 600 "$root/resources/logins.conf.example" "$data/logins.conf"
fi
# The program settings (the password of protected report sheets, the translation host): likewise.
if [ ! -f "$data/settings.conf" ]; then
  install -m 600 "$root/resources/settings.conf.example" "$data/settings.conf"
fi

# Font metrics of the fourteen standard PDF fonts, from Debian's package.
for afm in /usr/share/matplotlib/mpl-data/fonts/pdfcorefonts/*.afm; do
  [ -f "$home/FONTS/$(basename "$afm")" ] || cp "$afm" "$home/FONTS/"
done

bindir=$(pg_config --bindir 2>/dev/null || true)
[ -x "$bindir/initdb" ] || bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
# The server cannot run as root: then the cluster lives where the postgres user may reach it.
if [ "$(id -u)" = 0 ]; then
  cluster=/var/lib/brimvaletta/$(echo -n "$home" | md5sum | cut -c1-12)
  as_owner() { runuser -u postgres -- "$@"; }
  superuser=postgres
else
  cluster=$home/PGDATA
  as_owner() { "$@"; }
  superuser=$(id -un)
fi
socket=$cluster/socket

start_cluster() {
  if ! as_owner "$bindir/pg_ctl" -D "$cluster/data" status >/dev/null 2>&1; then
    as_owner "$bindir/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 60 \
      -o "-c listen_addresses='' -k $socket -p 5432" start >/dev/null
  fi
}

if [ ! -f "$data/pg_service.conf" ]; then
  echo "Creating a local database cluster in $cluster"
  mkdir -p "$socket"
  [ "$(id -u)" = 0 ] && chown -R postgres:postgres "$cluster"
  chmod 700 "$cluster" "$socket"
  if [ ! -f "$cluster/data/PG_VERSION" ]; then
    # Only the owner can reach the socket, so the server trusts whoever does.
    as_owner "$bindir/initdb" -D "$cluster/data" -A trust -E UTF8 --locale=C.UTF-8 >"$cluster/initdb.log"
  fi
  start_cluster
  psql=(as_owner psql -X -q -v ON_ERROR_STOP=1 -h "$socket" -p 5432 -U "$superuser" -d postgres)
  # Every login of the installation exists as a role of the private cluster.
  for login in $(sed -n 's/^ *pair[0-9]*\.login *= *//p' "$data/logins.conf" | sort -u); do
    "${psql[@]}" -c "DO \$\$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '$login') THEN
                       CREATE ROLE \"$login\" LOGIN SUPERUSER; END IF; END \$\$;"
  done
  "$build/src/app/brimvaletta-setup" local "$socket" 5432 "$superuser"
else
  grep -q "host=$socket" "$data/pg_service.conf" 2>/dev/null && start_cluster
fi

exec "$build/src/app/brimvaletta"
