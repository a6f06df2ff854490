#!/usr/bin/env bash
# The programs' installation on a local cluster of pgcluster.sh, as run-server.sh makes it:
#   server-install.sh CLUSTER HOME [MAKEDB]
# The programs connect as a role of their own, "clerk" (owner of the company database "brenmoor",
# with the createdb right that account sets need, no superuser), whose password is made at
# random and kept in HOME/pgpass (owner only), named by the connection string in
# HOME/settings.ini. The cluster's superuser and its password (CLUSTER/pgpass) stay for
# administration: this script and makedb --server use them, the programs never read them.
# HOME/settings.ini also gets the installation's own backup key, made at random. Run again, it
# keeps what is there; a company database made by an earlier version for the superuser is given
# to the role.
set -euo pipefail

cluster=$(cd "${1:?usage: server-install.sh CLUSTER HOME [MAKEDB]}" && pwd)
home=${2:?usage: server-install.sh CLUSTER HOME [MAKEDB]}
scripts=$(cd "$(dirname "$0")" && pwd)
makedb=${3:-$scripts/../build/buildtools/makedb}
role=clerk
database=brenmoor

umask 077
mkdir -p "$home"
home=$(cd "$home" && pwd)
admin=$(bash "$scripts/pgcluster.sh" conninfo "$cluster")
port=$(cat "$cluster/port")
socket=$cluster/socket
passfile=$home/pgpass
export PGPASSFILE=$cluster/pgpass
sql() { psql "$admin dbname=${1:-postgres}" -qAt -v ON_ERROR_STOP=1; }

# The role's password goes to the server as a SCRAM verifier on standard input: neither the
# process list nor the server's log ever holds it.
new_password() {
  local password verifier
  password=$(python3 -c 'import secrets; print(secrets.token_urlsafe(24))')
  verifier=$(printf '%s' "$password" | python3 -c '
import base64, hashlib, hmac, os, sys
password = sys.stdin.read().encode()
salt, rounds = os.urandom(16), 4096
salted = hashlib.pbkdf2_hmac("sha256", password, salt, rounds)
client = hmac.new(salted, b"Client Key", "sha256").digest()
server = hmac.new(salted, b"Server Key", "sha256").digest()
b64 = lambda b: base64.b64encode(b).decode()
print("SCRAM-SHA-256$%d:%s$%s:%s" % (rounds, b64(salt), b64(hashlib.sha256(client).digest()), b64(server)))')
  sql <<SQL
$1 role $role with login createdb nosuperuser nocreaterole noreplication password '$verifier';
SQL
  printf '*:%s:*:%s:%s\n' "$port" "$role" "$password" >"$passfile.part"
  mv "$passfile.part" "$passfile"
}

if [ "$(echo "select count(*) from pg_roles where rolname = '$role'" | sql)" = 0 ]; then
  new_password create
elif [ ! -s "$passfile" ]; then
  # The role is there but this installation lost its password: it gets a new one.
  new_password alter
fi
chmod 600 "$passfile"

if [ "$(echo "select count(*) from pg_database where datname = '$database'" | sql)" = 0 ]; then
  echo "create database $database owner $role template template0 encoding 'UTF8' lc_collate 'C' lc_ctype 'C'" | sql
  # Made with the superuser's login, as the role: every table is the role's.
  "$makedb" --server "$admin dbname=$database options='-c role=$role'" >/dev/null
else
  # A database of an earlier installation, made for the superuser, and its account sets.
  sets=$(echo "select datname from pg_database where datname = '$database' or
    shobj_description(oid, 'pg_database') like 'brenmoor account set %'" | sql)
  for name in $sets; do
    sql "$name" <<SQL
alter database "$name" owner to $role;
do \$\$
declare t record;
begin
  for t in select tablename from pg_tables where schemaname = 'public' and tableowner <> '$role' loop
    execute format('alter table public.%I owner to $role', t.tablename);
  end loop;
end \$\$;
SQL
  done
fi

python3 - "$home/settings.ini" "host=$socket port=$port user=$role dbname=$database passfile=$passfile" <<'PY'
import configparser, os, secrets, sys
path, server = sys.argv[1], sys.argv[2]
settings = configparser.RawConfigParser()
settings.optionxform = str
if os.path.exists(path):
    settings.read(path, encoding="utf-8")
if not settings.has_section("database"):
    settings.add_section("database")
settings.set("database", "server", '"' + server + '"')
# The backups of this installation open with its own key, never with a built-in one.
if not settings.get("database", "backupkey", fallback=""):
    settings.set("database", "backupkey", secrets.token_hex(24))
with open(path + ".part", "w", encoding="utf-8") as out:
    settings.write(out)
os.chmod(path + ".part", 0o600)
os.replace(path + ".part", path)
PY
