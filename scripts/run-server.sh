#!/usr/bin/env bash
# Installs what is missing, builds, and starts the back-office program on a PostgreSQL database
# of a local cluster (build/pgcluster, on a unix socket and 127.0.0.1 only, with a password made
# at random), which it makes with every table and its default rows on first use. The program
# runs from its own folder build/serverhome, whose settings.ini names the server; its password
# is in the cluster's password file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
root=$PWD
cluster=$root/build/pgcluster
home=$root/build/serverhome
bash scripts/pgcluster.sh start "$cluster"
server="$(bash scripts/pgcluster.sh conninfo "$cluster") dbname=brenmoor"
export PGPASSFILE=$cluster/pgpass
maintenance="$(bash scripts/pgcluster.sh conninfo "$cluster") dbname=postgres"
if [ "$(psql "$maintenance" -Atc "select count(*) from pg_database where datname = 'brenmoor'")" = 0 ]; then
  psql "$maintenance" -qc "create database brenmoor template template0 encoding 'UTF8' lc_collate 'C' lc_ctype 'C'"
  build/buildtools/makedb --server "$server"
fi
if [ ! -d "$home" ]; then
  mkdir -p "$home"
  # The program's files beside it, as in build/bin, but the account database on the server.
  for entry in build/bin/*; do
    case "$(basename "$entry")" in brenmoor | tillvane) ;; *) cp -r "$entry" "$home/" ;; esac
  done
  rm -f "$home/data/jxc.mdb"
fi
python3 - "$home/settings.ini" "$server" <<'PY'
import configparser, os, sys
path, server = sys.argv[1], sys.argv[2]
settings = configparser.RawConfigParser()
settings.optionxform = str
if os.path.exists(path):
    settings.read(path, encoding="utf-8")
if not settings.has_section("database"):
    settings.add_section("database")
settings.set("database", "server", '"' + server + '"')
with open(path, "w", encoding="utf-8") as out:
    settings.write(out)
os.chmod(path, 0o600)
PY
BRENMOOR_HOME=$home exec build/bin/brenmoor "$@"
