#!/usr/bin/env bash
# Installs what is missing, builds the program, makes sure a database is there and starts it.
# With no DATA/pg_service.conf in the install folder it creates a private PostgreSQL cluster
# (Unix socket only), the company list and a first, example company, and writes the service file
# and DATA/logins.conf. On the private cluster every login of DATA/logins.conf is an ordinary role
# that gives its password; later runs start the cluster and bring its roles and the ownership of
# its databases in line with DATA/logins.conf, which also converts a cluster made by an older
# run.sh (superuser logins, no passwords). A shared server is used by editing
# DATA/pg_service.conf instead.
#   scripts/run.sh [--setup-only]     --setup-only: prepare everything, but start no program
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
setup_only=false
case "${1:-}" in
  --setup-only) setup_only=true ;;
  "") ;;
  *) echo "usage: $0 [--setup-only]" >&2; exit 2 ;;
esac
"$root/scripts/setup.sh"
build=${BRIM_BUILD_DIR:-$root/build}
# Only what this script runs (scripts/test.sh builds the tests and benchmarks), compiled as that
# script compiles it, so that either reuses the other's objects. Only where this compiler warns about
# what the tree's own compiler does not (a newer one) is it built again with warnings left as
# warnings, so that the program is still built.
build_log=$(mktemp)
trap 'rm -f "$build_log"' EXIT
if ! "$root/scripts/build.sh" "$build" brimvaletta brimvaletta-setup 2>&1 | tee "$build_log"; then
  grep -qF -- '[-Werror' "$build_log" || exit 1
  echo "run.sh: this compiler warns about code the project's compiler accepts; building again with" >&2
  echo "run.sh: warnings left as warnings" >&2
  "$root/scripts/build.sh" "$build" --warnings-allowed brimvaletta brimvaletta-setup
fi
rm -f "$build_log"
trap - EXIT

home=${BRIMVALETTA_HOME:-$HOME/BRIMVALETTA}
export BRIMVALETTA_HOME=$home
data=$home/DATA
mkdir -p "$data" "$home/FONTS"
chmod 700 "$data"

# The installation's logins: written once from the example, readable by the owner only.
if [ ! -f "$data/logins.conf" ]; then
  install -m 600 "$root/resources/logins.conf.example" "$data/logins.conf"
fi
if [ -n "$(find "$data/logins.conf" -perm /077)" ]; then
  echo "run.sh: $data/logins.conf holds the database passwords, and other users of this computer" >&2
  echo "may read or change it. Make it readable by its owner only (chmod 600 \"$data/logins.conf\")" >&2
  echo "and run again." >&2
  exit 1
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
# The server cannot run as root: then the cluster lives where the postgres user may reach it, and
# its commands run from a folder that user may enter (the one this script was started from may be
# private to root).
if [ "$(id -u)" = 0 ]; then
  cluster=/var/lib/brimvaletta/$(echo -n "$home" | md5sum | cut -c1-12)
  as_owner() { (cd / && runuser -u postgres -- "$@"); }
  superuser=postgres
else
  cluster=$home/PGDATA
  as_owner() { "$@"; }
  superuser=$(id -un)
fi
socket=$cluster/socket
# The superuser's password, for this script's set-up only; the program never uses it.
admin_password_file=$cluster/admin.password

start_cluster() {
  if ! as_owner "$bindir/pg_ctl" -D "$cluster/data" status >/dev/null 2>&1; then
    as_owner "$bindir/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 60 \
      -o "-c listen_addresses='' -k $socket -p 5432" start >/dev/null
  fi
}

# Every login gives its password (SCRAM), through the socket only. Written after the set-up,
# which on a cluster of an older run.sh still needs the trust that this replaces.
require_passwords() {
  local hba=$cluster/data/pg_hba.conf rule="local all all scram-sha-256"
  if [ "$(grep -v -e '^#' -e '^[[:space:]]*$' "$hba")" != "$rule" ]; then
    printf '# Written by scripts/run.sh: every login gives its password, through the Unix socket only.\n%s\n' \
      "$rule" >"$hba"
    as_owner "$bindir/pg_ctl" -D "$cluster/data" reload >/dev/null
  fi
}

if [ ! -f "$data/pg_service.conf" ] || grep -q "host=$socket\$" "$data/pg_service.conf"; then
  mkdir -p "$socket"
  if [ ! -s "$admin_password_file" ]; then
    (umask 077 && head -c 32 /dev/urandom | base64 | tr -d '/+=\n' >"$admin_password_file")
  fi
  [ "$(id -u)" = 0 ] && chown -R postgres:postgres "$cluster"
  chmod 700 "$cluster" "$socket"
  chmod 600 "$admin_password_file"
  if [ ! -f "$cluster/data/PG_VERSION" ]; then
    echo "Creating a local database cluster in $cluster"
    as_owner "$bindir/initdb" -D "$cluster/data" -U "$superuser" --auth=scram-sha-256 \
      --pwfile="$admin_password_file" -E UTF8 --locale=C.UTF-8 >"$cluster/initdb.log"
  fi
  start_cluster
  BRIM_ADMIN_PASSWORD=$(cat "$admin_password_file") \
    "$build/src/app/brimvaletta-setup" local "$socket" 5432 "$superuser"
  require_passwords
fi

$setup_only && exit 0
exec "$build/src/app/brimvaletta"
