#!/usr/bin/env bash
# Installs what is missing, builds, and starts Folionex on the bundled sample database.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
folionex_install_missing
folionex_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec build/bin/folionex "$@"
