#!/usr/bin/env bash
# Starts the real program on the X server that xvfb-run gave us, finds its window by its
# caption, checks that the close guard lets it go before the library is started, and
# closes it.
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
# The real window on the X server, whatever platform the test run chose for the others.
QT_QPA_PLATFORM=xcb "$program" </dev/null >"$workdir/out.log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
    if xdotool search --name -- "$caption" >/dev/null 2>&1; then
        break
    fi
    sleep 0.1
done
window=$(xdotool search --name -- "$caption" 2>/dev/null | head -n 1 || true)
if [ -z "$window" ]; then
    echo "smoke: no window captioned '$caption'" >&2
    cat "$workdir/out.log" >&2
    exit 1
fi
echo "smoke: found window $window"
if [ -n "${SMOKE_SCREENSHOT:-}" ]; then
    sleep 0.5
    import -window root "$SMOKE_SCREENSHOT"
fi
"$here/close_window.py" "$window"
for _ in $(seq 1 50); do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        pid=
        echo "smoke: window closed, program ended"
        exit 0
    fi
    sleep 0.1
done
echo "smoke: program still running after close" >&2
exit 1
