#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless. Starts a throw-away PostgreSQL
# server and a throw-away CUPS server, each on a private socket, for the database and printing
# tests and stops them at the end.
#
# The tests are built in build-test/ with the address sanitizer, so every test also checks that
# nothing reads freed or foreign memory or leaks (a posted designer message for a freed component,
# a broken template stream ...). Line tables only (-g1) keep a cold build within the CI's time on
# two cores, and so does gold (binutils' other linker), which links the sanitized programs in less
# time than the default one. ./run.sh builds the program plainly in build/.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
folionex_install_missing
folionex_build build-test -DCMAKE_BUILD_TYPE=None -DFOLIONEX_BENCH=ON \
    -DCMAKE_CXX_FLAGS="-O1 -g1 -fsanitize=address -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fuse-ld=gold"

export QT_QPA_PLATFORM=offscreen
export QT_FONT_DPI=96
export LC_ALL=C.UTF-8
export LANG=C.UTF-8
export TZ=UTC
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0

source scripts/testdb.sh
source scripts/testcups.sh
trap 'folionex_stop_test_postgres; folionex_stop_test_cups' EXIT
folionex_start_test_postgres || echo "PostgreSQL test server not started: the database tests that need it are skipped"
folionex_start_test_cups || echo "CUPS test server not started: the printing tests that need it are skipped"

cd build-test
ctest --output-on-failure --parallel "${FOLIONEX_JOBS:-$(nproc)}" --timeout 300
