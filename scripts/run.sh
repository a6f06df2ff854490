#!/usr/bin/env bash
# Installs what is missing, builds the program it starts (with the shipped database and the
# program folder it needs) and starts it on the shipped database: the back office, or with
# "tillvane" as the first argument the till (bash scripts/run.sh tillvane). Further arguments go
# to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
program=brenmoor
case "${1:-}" in brenmoor | tillvane) program=$1; shift ;; esac
. scripts/display.sh
require_display run.sh "$program"
bash scripts/setup.sh "$program" program_folder shipped_database import_templates
exec "build/bin/$program" "$@"
