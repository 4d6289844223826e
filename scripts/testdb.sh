#!/usr/bin/env bash
# A throw-away PostgreSQL server for the database tests: its own data folder under the build tree,
# a Unix socket in a short private folder (socket paths are limited to about 100 bytes), no TCP
# port. Exports FOLIONEX_TEST_PG with the connection values when it runs.
# folionex_start_test_postgres [FOLDER]: the data folder goes under FOLDER (build-test by default).

folionex_start_test_postgres() {
    local bin parent=${1:-build-test}
    bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    [ -n "$bin" ] && [ -x "$bin/initdb" ] || return 1
    mkdir -p "$parent"
    parent=$(cd "$parent" && pwd)
    FOLIONEX_PG_DATA=$(mktemp -d "$parent/test-postgres.XXXXXX")
    FOLIONEX_PG_DIR=$(mktemp -d /tmp/folionex-pg.XXXXXX)
    chmod 755 "$FOLIONEX_PG_DIR" "$FOLIONEX_PG_DATA"
    local run=()
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres:postgres "$FOLIONEX_PG_DIR" "$FOLIONEX_PG_DATA"
        run=(runuser -u postgres --)
        # The server runs as postgres; when it cannot reach into this checkout (a private home
        # folder), its data goes to a temporary folder instead.
        if ! "${run[@]}" test -w "$FOLIONEX_PG_DATA"; then
            rm -rf "$FOLIONEX_PG_DATA"
            FOLIONEX_PG_DATA=$(mktemp -d /tmp/folionex-pgdata.XXXXXX)
            chmod 755 "$FOLIONEX_PG_DATA"
            chown postgres:postgres "$FOLIONEX_PG_DATA"
        fi
    fi
    "${run[@]}" "$bin/initdb" -D "$FOLIONEX_PG_DATA/data" -U folionex --auth=trust -E UTF8 >/dev/null || return 1
    export FOLIONEX_PG_BIN="$bin"
    folionex_test_postgres_ctl start || return 1
    "${run[@]}" "$bin/createdb" -h "$FOLIONEX_PG_DIR" -U folionex folionex_test || return 1
    export FOLIONEX_TEST_PG="host=$FOLIONEX_PG_DIR;user=folionex;dbname=folionex_test"
    echo "PostgreSQL test server on $FOLIONEX_PG_DIR"
}

# folionex_test_postgres_ctl start|stop: starts the test server on its data folder and socket, or
# stops it as a restart does (every connection ends), so that a test can see what the program does
# when its server goes away and comes back.
folionex_test_postgres_ctl() {
    local run=()
    [ "$(id -u)" -eq 0 ] && run=(runuser -u postgres --)
    case "$1" in
    start)
        "${run[@]}" "$FOLIONEX_PG_BIN/pg_ctl" -D "$FOLIONEX_PG_DATA/data" -l "$FOLIONEX_PG_DATA/log" -w \
            -o "-k $FOLIONEX_PG_DIR -c listen_addresses='' -c fsync=off" start >/dev/null
        ;;
    stop) "${run[@]}" "$FOLIONEX_PG_BIN/pg_ctl" -D "$FOLIONEX_PG_DATA/data" -m fast -w stop >/dev/null ;;
    *) return 1 ;;
    esac
}

folionex_stop_test_postgres() {
    [ -n "${FOLIONEX_PG_DATA:-}" ] && [ -d "$FOLIONEX_PG_DATA/data" ] || return 0
    local run=()
    [ "$(id -u)" -eq 0 ] && run=(runuser -u postgres --)
    "${run[@]}" "$FOLIONEX_PG_BIN/pg_ctl" -D "$FOLIONEX_PG_DATA/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$FOLIONEX_PG_DATA" "$FOLIONEX_PG_DIR"
}
