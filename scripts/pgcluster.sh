#!/usr/bin/env bash
# A local PostgreSQL cluster of our own in a folder, for the tests and for trying the server:
#   pgcluster.sh start FOLDER [--throwaway]   makes the cluster on first use and starts it
#   pgcluster.sh stop FOLDER
#   pgcluster.sh conninfo FOLDER              the libpq connection string (no password)
# It listens on a unix socket in FOLDER/socket and on 127.0.0.1 only, with password
# authentication everywhere (scram-sha-256, no trust). The superuser is "brenmoor"; its password
# is made at random on first use and kept in FOLDER/password and FOLDER/pgpass (owner only).
# The cluster sorts and compares text bytewise (locale C), as the embedded file does.
# --throwaway turns durability off (fsync), for a test cluster made anew on each run.
set -euo pipefail

action=${1:?usage: pgcluster.sh start|stop|conninfo FOLDER}
folder=${2:?usage: pgcluster.sh start|stop|conninfo FOLDER}
throwaway=${3:-}
bindir=$(pg_config --bindir 2>/dev/null || true)
for candidate in "$bindir" /usr/lib/postgresql/15/bin /usr/lib/postgresql/*/bin; do
  if [ -n "$candidate" ] && [ -x "$candidate/initdb" ]; then bindir=$candidate; break; fi
done
[ -x "$bindir/initdb" ] || { echo "pgcluster: PostgreSQL's server programs are missing (package postgresql)" >&2; exit 1; }

mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
data=$folder/data
socket=$folder/socket

# The server refuses to run as root: then it runs as the postgres user, which must reach the folder.
as_server=()
if [ "$(id -u)" -eq 0 ]; then
  id postgres >/dev/null 2>&1 || { echo "pgcluster: running as root needs the postgres user" >&2; exit 1; }
  as_server=(runuser -u postgres --)
fi

port() { cat "$folder/port"; }

conninfo() { echo "host=$socket port=$(port) user=brenmoor"; }

case "$action" in
conninfo)
  conninfo
  ;;
stop)
  if [ -f "$data/postmaster.pid" ]; then "${as_server[@]}" "$bindir/pg_ctl" -D "$data" -m fast -w stop >/dev/null || true; fi
  ;;
start)
  if [ ! -f "$data/PG_VERSION" ]; then
    rm -rf "$data" "$socket"
    mkdir -p "$data" "$socket"
    umask 077
    [ -f "$folder/password" ] || head -c 18 /dev/urandom | base64 | tr -d '/+=' >"$folder/password"
    # A free port on the loopback, kept for the cluster's life.
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' >"$folder/port"
    printf '*:%s:*:brenmoor:%s\n' "$(port)" "$(cat "$folder/password")" >"$folder/pgpass"
    pwfile=$data/../.pwfile
    cp "$folder/password" "$pwfile"
    if [ ${#as_server[@]} -gt 0 ]; then
      chown postgres "$data" "$socket" "$pwfile"
      "${as_server[@]}" test -w "$data" || { echo "pgcluster: the postgres user cannot reach $folder" >&2; exit 1; }
    fi
    "${as_server[@]}" "$bindir/initdb" -D "$data" -U brenmoor --pwfile="$pwfile" --auth-local=scram-sha-256 \
      --auth-host=scram-sha-256 --encoding=UTF8 --locale=C >"$folder/initdb.log"
    rm -f "$pwfile"
    {
      echo "listen_addresses = '127.0.0.1'"
      echo "port = $(port)"
      echo "unix_socket_directories = '$socket'"
      echo "max_connections = 300"
      if [ "$throwaway" = "--throwaway" ]; then
        echo "fsync = off"
        echo "synchronous_commit = off"
        echo "full_page_writes = off"
      fi
    } >>"$data/postgresql.conf"
  fi
  if ! "${as_server[@]}" "$bindir/pg_ctl" -D "$data" status >/dev/null 2>&1; then
    "${as_server[@]}" "$bindir/pg_ctl" -D "$data" -l "$data/server.log" -w -t 60 start >/dev/null
  fi
  ;;
*)
  echo "pgcluster: unknown action $action" >&2
  exit 2
  ;;
esac
