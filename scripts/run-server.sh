#!/usr/bin/env bash
# Installs what is missing, builds the program it starts (the back office, or with "tillvane" as
# the first argument the till) and what it needs, and starts it on a PostgreSQL database
# of a local cluster (build/pgcluster, on a unix socket and 127.0.0.1 only), which it makes with
# every table and its default rows on first use. The program runs from its own folder
# build/serverhome and connects as a role of its own without superuser rights, whose random
# password is in build/serverhome/pgpass (see scripts/server-install.sh); the cluster's
# superuser password stays in build/pgcluster, for administration only.
set -euo pipefail
cd "$(dirname "$0")/.."
program=brenmoor
case "${1:-}" in brenmoor | tillvane) program=$1; shift ;; esac
. scripts/display.sh
require_display run-server.sh "$program"
bash scripts/setup.sh "$program" program_folder shipped_database import_templates makedb
root=$PWD
cluster=$root/build/pgcluster
home=$root/build/serverhome
bash scripts/pgcluster.sh start "$cluster"
if [ ! -d "$home/data" ]; then
  mkdir -p "$home"
  # The program's files beside it, as in build/bin, but the account database on the server and
  # settings of its own (its workstation id and keys are never another installation's).
  for entry in build/bin/*; do
    case "$(basename "$entry")" in brenmoor | tillvane | settings.ini) ;; *) cp -r "$entry" "$home/" ;; esac
  done
  rm -f "$home/data/jxc.mdb"
fi
bash scripts/server-install.sh "$cluster" "$home" build/buildtools/makedb
# The program reads its password file from its settings, never the superuser's.
unset PGPASSFILE
BRENMOOR_HOME=$home exec "build/bin/$program" "$@"
