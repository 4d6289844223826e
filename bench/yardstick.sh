# bench/yardstick.sh: sourced by the comparison scripts (POSIX sh).
# folionex_yardstick ROOT NAME: sets $shared to the shared yardstick's folder (make_db.py, floor/):
# FOLIONEX_SHARED_BENCH, else ../shared/bench beside the checkout ROOT; exits with an error
# naming NAME when there is none.
folionex_yardstick() {
    shared=${FOLIONEX_SHARED_BENCH:-}
    if [ -z "$shared" ]; then
        for candidate in "$1/../shared/bench" "$1/../../shared/bench" /work/shared/bench; do
            if [ -f "$candidate/make_db.py" ]; then
                shared=$candidate
                break
            fi
        done
    fi
    [ -n "$shared" ] && [ -f "$shared/make_db.py" ] || { echo "$2: no yardstick folder (set FOLIONEX_SHARED_BENCH)" >&2; exit 1; }
}
