#!/usr/bin/env bash
# Installs the Debian packages that the build, the program and the tests need and that are missing.
# Sourced by run.sh and test.sh. Needs root or sudo only when something is missing.
set -euo pipefail

FOLIONEX_PACKAGES=(
    cmake ninja-build g++ pkg-config ccache
    qt6-base-dev qt6-base-private-dev libcups2-dev qt6-svg-dev libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc libgl-dev
    qt6-translations-l10n
    unixodbc odbc-postgresql
    fonts-liberation2 fonts-noto-cjk
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    postgresql sqlite3
    poppler-utils
    cups printer-driver-cups-pdf
    zint zbar-tools
    xvfb libxcb-xtest0-dev openbox
)

folionex_install_missing() {
    local missing=()
    for p in "${FOLIONEX_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# folionex_build DIR [extra cmake arguments...] [-- TARGET...]: configures DIR once, then builds
# the TARGETs (everything when none are given), with FOLIONEX_JOBS jobs at once (all cores when
# unset).
folionex_build() {
    local dir="$1"
    shift
    local configure=() targets=()
    while [ $# -gt 0 ]; do
        if [ "$1" = "--" ]; then
            shift
            targets=("$@")
            break
        fi
        configure+=("$1")
        shift
    done
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S . -B "$dir" -G Ninja "${configure[@]}"
    fi
    cmake --build "$dir" --parallel "${FOLIONEX_JOBS:-$(nproc)}" ${targets[@]:+--target "${targets[@]}"}
}
