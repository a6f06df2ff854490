#!/usr/bin/env bash
# A local PostgreSQL cluster of our own in a folder, for the tests and for trying the server:
#   pgcluster.sh start FOLDER [--throwaway] [--listen ADDRESS]
#                                             makes the cluster on first use and starts it
#   pgcluster.sh stop FOLDER
#   pgcluster.sh conninfo FOLDER              the libpq connection string (no password)
#   pgcluster.sh standby FOLDER PRIMARY       makes FOLDER a synchronous streaming standby of the
#                                             running cluster PRIMARY (same superuser and password)
#                                             and starts it; PRIMARY's COMMITs then wait for it
#   pgcluster.sh promote FOLDER               makes a standby the primary
#   pgcluster.sh crash FOLDER                 stops the server at once, as a crash would (it
#                                             recovers at its next start)
# It listens on a unix socket in FOLDER/socket and on 127.0.0.1 only, with password
# authentication everywhere (scram-sha-256, no trust). The superuser is "brenmoor"; its password
# is made at random on first use and kept in FOLDER/password and FOLDER/pgpass (owner only).
# The cluster sorts and compares text bytewise (locale C), as the embedded file does.
# --throwaway turns durability off (fsync), for a test cluster made anew on each run.
# --listen also listens on ADDRESS (made with the cluster), and lets in clients of the networks the
# server's machine is on, with the same password: a test's cluster in a network namespace of its
# own, reached over a virtual cable.
set -euo pipefail

action=${1:?usage: pgcluster.sh start|stop|conninfo FOLDER}
folder=${2:?usage: pgcluster.sh start|stop|conninfo FOLDER}
throwaway=
listen=
options=("${@:3}")
for ((i = 0; i < ${#options[@]}; i++)); do
  case "${options[i]}" in
  --throwaway) throwaway=--throwaway ;;
  --listen)
    i=$((i + 1))
    listen=${options[i]:-}
    [ -n "$listen" ] || { echo "pgcluster: --listen needs an address" >&2; exit 2; }
    ;;
  esac
done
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

# The settings of a new cluster of ours, after initdb's (or the copied primary's) own.
own_settings() {
  {
    echo "listen_addresses = '127.0.0.1${listen:+,$listen}'"
    echo "port = $(port)"
    echo "unix_socket_directories = '$socket'"
    echo "max_connections = 300"
  } >>"$data/postgresql.conf"
}

new_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' >"$folder/port"
}

case "$action" in
conninfo)
  conninfo
  ;;
stop)
  if [ -f "$data/postmaster.pid" ]; then "${as_server[@]}" "$bindir/pg_ctl" -D "$data" -m fast -w stop >/dev/null || true; fi
  ;;
crash)
  if [ -f "$data/postmaster.pid" ]; then "${as_server[@]}" "$bindir/pg_ctl" -D "$data" -m immediate -w stop >/dev/null || true; fi
  ;;
promote)
  "${as_server[@]}" "$bindir/pg_ctl" -D "$data" -w -t 60 promote >/dev/null
  ;;
standby)
  primary=${3:?usage: pgcluster.sh standby FOLDER PRIMARY}
  primary=$(cd "$primary" && pwd)
  [ ! -f "$data/PG_VERSION" ] || { echo "pgcluster: $folder holds a cluster already" >&2; exit 1; }
  rm -rf "$data" "$socket"
  mkdir -p "$socket"
  umask 077
  cp "$primary/password" "$folder/password"
  new_port
  printf '*:%s:*:brenmoor:%s\n' "$(port)" "$(cat "$folder/password")" >"$folder/pgpass"
  # The standby's server reads the primary's password from a file of its own.
  printf '*:%s:*:brenmoor:%s\n' "$(cat "$primary/port")" "$(cat "$folder/password")" >"$folder/primary.pgpass"
  PGPASSFILE=$primary/pgpass "$bindir/pg_basebackup" -D "$data" -X stream -c fast \
    -d "host=$primary/socket port=$(cat "$primary/port") user=brenmoor"
  name=standby_$(port)
  sed -i '/^synchronous_standby_names/d' "$data/postgresql.auto.conf"
  touch "$data/standby.signal"
  own_settings
  {
    echo "primary_conninfo = 'host=$primary/socket port=$(cat "$primary/port") user=brenmoor application_name=$name passfile=$folder/primary.pgpass'"
    # Its own COMMITs, once promoted, wait for no standby of their own.
    echo "synchronous_standby_names = ''"
    echo "synchronous_commit = on"
  } >>"$data/postgresql.conf"
  if [ ${#as_server[@]} -gt 0 ]; then chown -R postgres "$data" "$socket" "$folder/primary.pgpass"; fi
  "${as_server[@]}" "$bindir/pg_ctl" -D "$data" -l "$data/server.log" -w -t 60 start >/dev/null
  # Every COMMIT on the primary waits until this standby has it on disk.
  PGPASSFILE=$primary/pgpass "$bindir/psql" -X -q -v ON_ERROR_STOP=1 \
    -d "host=$primary/socket port=$(cat "$primary/port") user=brenmoor dbname=postgres" \
    -c "alter system set synchronous_commit = on" -c "alter system set synchronous_standby_names = '\"$name\"'" \
    -c "select pg_reload_conf()" >/dev/null
  ;;
start)
  if [ ! -f "$data/PG_VERSION" ]; then
    rm -rf "$data" "$socket"
    mkdir -p "$data" "$socket"
    umask 077
    [ -f "$folder/password" ] || head -c 18 /dev/urandom | base64 | tr -d '/+=' >"$folder/password"
    # A free port on the loopback, kept for the cluster's life.
    new_port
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
    own_settings
    if [ -n "$listen" ]; then echo "host all all samenet scram-sha-256" >>"$data/pg_hba.conf"; fi
    if [ "$throwaway" = "--throwaway" ]; then
      {
        echo "fsync = off"
        echo "synchronous_commit = off"
        echo "full_page_writes = off"
      } >>"$data/postgresql.conf"
    fi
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
