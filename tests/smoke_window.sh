#!/usr/bin/env bash
# Starts the real program on the X server that xvfb-run gave us, finds its window by its
# caption and checks the whole caption; lets the close guard refuse while the library runs
# (its box's whole caption checked too), stops the library and closes the window.
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
caption='->Exemplo de Logger para placas Vantorell E1'
workdir=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$workdir"
}
trap cleanup EXIT
cd "$workdir"

fail() {
    echo "smoke: $*" >&2
    cat "$workdir/out.log" >&2
    exit 1
}

# The first mapped window whose caption holds $1, within thirty seconds (a loaded CI
# machine starts the program slowly). Qt names a window before it maps it, and a click on
# a window not yet mapped is lost.
find_window() {
    for _ in $(seq 1 300); do
        found=$(xdotool search --onlyvisible --name -- "$1" 2>/dev/null | head -n 1 || true)
        if [ -n "$found" ]; then
            echo "$found"
            return
        fi
        sleep 0.1
    done
}

# The whole caption, as the X server has it, must be $2.
expect_title() {
    local title
    title=$("$here/window_title.py" "$1")
    [ "$title" = "$2" ] || fail "caption '$title', expected '$2'"
    echo "smoke: caption '$title'"
}

# A click on the window's own coordinates (no window manager moves it under xvfb).
click_at() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep 2
}

running() { kill -0 "$pid" 2>/dev/null; }

# The real window on the X server, whatever platform the test run chose for the others.
QT_QPA_PLATFORM=xcb "$program" </dev/null >"$workdir/out.log" 2>&1 &
pid=$!
window=$(find_window "$caption")
[ -n "$window" ] || fail "no window captioned '$caption'"
echo "smoke: found window $window"
expect_title "$window" "$caption"
if [ -n "${SMOKE_SCREENSHOT:-}" ]; then
    sleep 0.5
    import -window root "$SMOKE_SCREENSHOT"
fi

# Until no visible window's caption holds $1, within thirty seconds: a click sent while the
# box is still up would go to a window its modality blocks, and be lost.
wait_gone() {
    for _ in $(seq 1 300); do
        xdotool search --onlyvisible --name -- "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "a window captioned '$1' is still up after thirty seconds"
}

# "Inicia Quindarel", then a close: the guard refuses with its box.
click_at 72 35
"$here/close_window.py" "$window"
box=$(find_window '^Aviso')
[ -n "$box" ] || fail "the close guard showed no box"
expect_title "$box" "Aviso"
"$here/close_window.py" "$box"
wait_gone '^Aviso'
running || fail "the program ended while the library was running"

# "Finaliza Quindarel", then the close goes through. The program ends once its catalogue
# has written what waits; a loaded machine's disk is given up to 30 s for that.
click_at 206 63
"$here/close_window.py" "$window"
for _ in $(seq 1 300); do
    if ! running; then
        wait "$pid"
        pid=
        echo "smoke: window closed, program ended"
        exit 0
    fi
    if xdotool search --onlyvisible --name -- '^Aviso' >/dev/null 2>&1; then
        fail "the close guard refused again after Finaliza Quindarel"
    fi
    sleep 0.1
done
fail "program still running after close"
