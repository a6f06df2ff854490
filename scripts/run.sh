#!/usr/bin/env bash
# Installs what is missing, builds, and starts the back-office program on the shipped database.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec build/bin/brenmoor "$@"
