#!/usr/bin/env bash
# Builds the address-sanitizer build's designer walk and runs it under a virtual display:
#   tools/designer-walk.sh [OUTDIR]      (default /tmp/designer-walk)
# Exits non-zero when a step of the walk fails or the sanitizer reports an error; look at the
# pictures it lists afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-/tmp/designer-walk}"
source scripts/deps.sh
# The virtual display the walk runs on.
FOLIONEX_PACKAGES+=(xvfb xauth)
folionex_install_missing
if [ ! -f build-test/build.ninja ]; then
    cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=None -DFOLIONEX_BENCH=ON \
        -DCMAKE_CXX_FLAGS="-O1 -g1 -fsanitize=address -fno-omit-frame-pointer"
fi
cmake --build build-test --parallel "${FOLIONEX_JOBS:-$(nproc)}" --target designer-walk folionex_sample
export QT_FONT_DPI=96 LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=UTC
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
cd build-test/bin
xvfb-run -a -s "-screen 0 1280x1024x24" ./designer-walk "$out"
