#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once on the embedded SQLCipher file, then
# on a PostgreSQL cluster of its own (under build/, made anew for the run, on a unix socket and
# 127.0.0.1 only, with password authentication).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
root=$PWD
cd build
jobs=$(nproc)

# The test programs that run on the server too, with the numbering soak (two programs selling
# on one server database) and the server soak (two back offices and a till over TCP).
server_programs=(
  soak_tests platform_tests schema_tests business_tests finance_tests forms_tests inventory_tests masterdata_tests
  outsourcing_tests production_tests purchasing_tests report_tests sales_tests shell_tests statistics_tests
  till_tests
)
# Single tests of those programs that do not pass on the server yet (ctest names, as regular
# expressions); each one that passes is taken off.
server_pending=()

start=$(date +%s)
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs" --timeout 300
embedded=$(($(date +%s) - start))
echo "embedded SQLCipher file: whole suite in ${embedded}s"

cluster=$PWD/pgtest
# The server runs as the postgres user when this runs as root; it must reach the folder.
if [ "$(id -u)" -eq 0 ] && ! runuser -u postgres -- test -x "$PWD"; then
  cluster=$(mktemp -d /tmp/brenmoor-pgtest.XXXXXX)
  chmod 755 "$cluster"
fi
bash "$root/scripts/pgcluster.sh" stop "$cluster" 2>/dev/null || true
rm -rf "$cluster"
bash "$root/scripts/pgcluster.sh" start "$cluster" --throwaway
trap 'bash "$root/scripts/pgcluster.sh" stop "$cluster"' EXIT
export BRENMOOR_TEST_ENGINE=postgresql
BRENMOOR_TEST_SERVER=$(bash "$root/scripts/pgcluster.sh" conninfo "$cluster")
export BRENMOOR_TEST_SERVER
export PGPASSFILE=$cluster/pgpass
labels=$(IFS='|'; echo "${server_programs[*]}")
pending=()
if ((${#server_pending[@]})); then pending=(-E "^($(IFS='|'; echo "${server_pending[*]}"))\$"); fi
start=$(date +%s)
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs" --timeout 300 -L "^($labels)\$" "${pending[@]}"
server=$(($(date +%s) - start))
echo "PostgreSQL server: ${#server_programs[@]} test programs in ${server}s"
# The engines bench's and the desks bench's smallest cases on both engines, the server being this
# cluster.
BENCH_SERVER=$BRENMOOR_TEST_SERVER QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 \
  -R '^bench\.(engines|desks)_bench$'
