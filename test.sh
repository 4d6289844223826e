#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless. Starts a throw-away PostgreSQL
# server on a private socket for the database tests and stops it at the end.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
folionex_install_missing
folionex_build

export QT_QPA_PLATFORM=offscreen
export QT_FONT_DPI=96
export LC_ALL=C.UTF-8
export LANG=C.UTF-8
export TZ=UTC

source scripts/testdb.sh
folionex_start_test_postgres || echo "PostgreSQL test server not started: the database tests that need it are skipped"
trap folionex_stop_test_postgres EXIT

cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
