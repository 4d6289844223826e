#!/usr/bin/env bash
# Installs what is missing, builds the program and its sample database (not the tests, benchmarks
# and tools: ./test.sh builds those), and starts Folionex on the sample.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
folionex_install_missing
folionex_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -- folionex folionex_sample
exec build/bin/folionex "$@"
