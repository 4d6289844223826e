#!/usr/bin/env bash
# A throw-away CUPS server for the printing tests: its own configuration, spool and log folders in
# a short private folder, listening on a Unix socket only (no TCP port, nothing for the machine's
# own print server or other programs to find), with one cups-pdf queue. Exports
# FOLIONEX_TEST_CUPS (the server, as CUPS_SERVER takes it), FOLIONEX_TEST_CUPS_QUEUE,
# FOLIONEX_TEST_CUPS_PPD (the cups-pdf driver, for the queues tests add) and FOLIONEX_TEST_CUPS_PDF
# (the folder cups-pdf writes jobs to) when it runs. Every wait
# is bounded, so that a server that does not come up cannot hold the test run.

folionex_start_test_cups() {
    local cupsd=/usr/sbin/cupsd ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
    [ -x "$cupsd" ] && [ -f "$ppd" ] && [ -x /usr/lib/cups/backend/cups-pdf ] && command -v lpadmin >/dev/null || return 1
    FOLIONEX_CUPS_DIR=$(mktemp -d /tmp/folionex-cups.XXXXXX) || return 1
    local d="$FOLIONEX_CUPS_DIR"
    mkdir -p "$d/etc/ppd" "$d/cache" "$d/state/certs" "$d/spool/tmp" "$d/log"
    # cupsd runs its filters as lp; they read the spool and write temporary files there.
    chmod 755 "$d" "$d/etc" "$d/state"
    if [ "$(id -u)" -eq 0 ]; then
        chown root:lp "$d/spool" "$d/spool/tmp" "$d/cache"
        chmod 1770 "$d/spool/tmp"
        chmod 710 "$d/spool"
        chmod 770 "$d/cache"
    fi
    local user group
    user=$(id -un)
    group=$(id -gn)
    [ "$(id -u)" -eq 0 ] && user=lp && group=lp
    cat >"$d/etc/cups-files.conf" <<EOF
ServerRoot $d/etc
CacheDir $d/cache
StateDir $d/state
RequestRoot $d/spool
TempDir $d/spool/tmp
ErrorLog $d/log/error_log
AccessLog $d/log/access_log
PageLog $d/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
User $user
Group $group
SystemGroup $(id -gn)
FileDevice No
Sandboxing Relaxed
EOF
    # Everyone who reaches the socket may do everything: the server lives only for this run.
    cat >"$d/etc/cupsd.conf" <<EOF
Listen $d/s
LogLevel warn
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
PreserveJobHistory Yes
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
    "$cupsd" -f -c "$d/etc/cupsd.conf" -s "$d/etc/cups-files.conf" >"$d/log/cupsd.out" 2>&1 &
    FOLIONEX_CUPS_PID=$!
    local i
    for i in $(seq 1 100); do
        [ -S "$d/s" ] && break
        kill -0 "$FOLIONEX_CUPS_PID" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -S "$d/s" ]; then
        cat "$d/log/cupsd.out" "$d/log/error_log" 2>/dev/null | tail -n 5 >&2
        folionex_stop_test_cups
        return 1
    fi
    export FOLIONEX_TEST_CUPS_QUEUE=FolionexPDF
    if ! timeout 20 lpadmin -h "$d/s" -p "$FOLIONEX_TEST_CUPS_QUEUE" -v cups-pdf:/ -P "$ppd" -E >/dev/null 2>&1; then
        echo "lpadmin could not make the test queue" >&2
        folionex_stop_test_cups
        return 1
    fi
    # Where cups-pdf writes a job of this user: its configuration's "Out", ${HOME}/PDF on Debian.
    local out home
    out=$(sed -n 's/^[[:space:]]*Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)
    [ -n "$out" ] || out='/var/spool/cups-pdf/${USER}'
    home=$(getent passwd "$(id -un)" | cut -d: -f6)
    out=${out//'${HOME}'/$home}
    out=${out//'${USER}'/$(id -un)}
    export FOLIONEX_TEST_CUPS="$d/s"
    export FOLIONEX_TEST_CUPS_PPD="$ppd"
    export FOLIONEX_TEST_CUPS_PDF="$out"
    echo "CUPS test server on $d/s with the queue $FOLIONEX_TEST_CUPS_QUEUE"
}

folionex_stop_test_cups() {
    [ -n "${FOLIONEX_CUPS_DIR:-}" ] || return 0
    if [ -n "${FOLIONEX_CUPS_PID:-}" ] && kill -0 "$FOLIONEX_CUPS_PID" 2>/dev/null; then
        kill "$FOLIONEX_CUPS_PID" 2>/dev/null
        local i
        for i in $(seq 1 50); do
            kill -0 "$FOLIONEX_CUPS_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$FOLIONEX_CUPS_PID" 2>/dev/null || true
        wait "$FOLIONEX_CUPS_PID" 2>/dev/null || true
    fi
    rm -rf "$FOLIONEX_CUPS_DIR"
    FOLIONEX_CUPS_DIR=
    FOLIONEX_CUPS_PID=
}
