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

# The test programs that run on the server too. The others do not pass there yet; each one that
# does is added here.
server_programs=(
  platform_tests
  schema_tests
  business_tests
)
# Single tests of those programs that do not pass on the server yet (ctest names, as regular
# expressions). Most read reals through "||", where the file writes 10.0 and the server 10.
server_pending=(
  'DataModuleTest.ErrorsThrownInsideEventHandlersReachTheHandler'
  'ContractsTest.AttachmentsOnTheServerOrOutsideTheAttachmentFoldersAreLeftAlone'
  'DiscountSpread\..*'
  'CompositionPosting.CancellingEitherBringsEverythingBack'
  'Stock.EnsureStockRowsAddsMissingRowsAndRefreshesTotalsOnlyWhenMonthRowsWereAdded'
  'Stock.MonthSnapshotOfOneWarehouse'
  'UncheckTest.AProductionReturnBringsTheGoodsBackAtTheirCost'
  'UpgradeTest.OldestLayoutBecomesCurrentKeepingAndConvertingItsRows'
)

start=$(date +%s)
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs" --timeout 300
embedded=$(($(date +%s) - start))
echo "embedded SQLCipher file: whole suite in ${embedded}s"

cluster=$PWD/pgtest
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
