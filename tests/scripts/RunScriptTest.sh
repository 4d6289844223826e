#!/usr/bin/env bash
# ./run.sh on a fresh clone builds only what the program needs to start (the program and the sample
# database beside it), not the tests, benchmarks and tools: run in a copy of the scripts with cmake
# and dpkg-query standing in, it must ask cmake for exactly those targets and then start the program.
# ./test.sh's build of everything stays as it was.
# Usage: RunScriptTest.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/tree/scripts" "$work/bin"
cp "$source_dir/run.sh" "$work/tree/"
cp "$source_dir/scripts/deps.sh" "$work/tree/scripts/"
log="$work/cmake.log"

# Every package counts as installed; cmake writes down what it is asked and configures an empty tree.
cat > "$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
echo "install ok installed"
STUB
cat > "$work/bin/cmake" <<STUB
#!/usr/bin/env bash
echo "\$*" >> "$log"
if [ "\$1" = "-S" ]; then
    mkdir -p "\$4/bin"
    touch "\$4/build.ninja"
    printf '#!/usr/bin/env bash\necho "folionex started: \$*"\n' > "\$4/bin/folionex"
    chmod +x "\$4/bin/folionex"
fi
STUB
chmod +x "$work/bin/dpkg-query" "$work/bin/cmake"

fail() {
    echo "FAIL: $*"
    echo "cmake was asked:"
    cat "$log"
    exit 1
}

out="$(PATH="$work/bin:$PATH" FOLIONEX_JOBS=2 bash "$work/tree/run.sh" --example 2>&1)" || fail "run.sh failed: $out"
[ "$(grep -c -- '^-S ' "$log")" = 1 ] || fail "the build folder is configured once"
builds="$(grep -- '^--build ' "$log")"
[ "$(echo "$builds" | wc -l)" = 1 ] || fail "one build"
[ "$builds" = "--build build --parallel 2 --target folionex folionex_sample" ] ||
    fail "run.sh builds only the program and the sample database"
[ "$out" = "folionex started: --example" ] || fail "the program starts with run.sh's arguments: $out"

# A second start builds the same targets without configuring again.
: > "$log"
PATH="$work/bin:$PATH" FOLIONEX_JOBS=2 bash "$work/tree/run.sh" > /dev/null 2>&1 || fail "second run.sh failed"
[ "$(cat "$log")" = "--build build --parallel 2 --target folionex folionex_sample" ] || fail "second start"
# ./test.sh's build, without targets, still builds everything, its arguments kept whole.
: > "$log"
(cd "$work/tree" && PATH="$work/bin:$PATH" FOLIONEX_JOBS=2 bash -c \
    'source scripts/deps.sh && folionex_build build-test -DCMAKE_CXX_FLAGS="-O1 -g1"') > /dev/null 2>&1 ||
    fail "the test build failed"
[ "$(cat "$log")" = "$(printf '%s\n' '-S . -B build-test -G Ninja -DCMAKE_CXX_FLAGS=-O1 -g1' '--build build-test --parallel 2')" ] ||
    fail "the test build builds everything"
echo "PASS"
