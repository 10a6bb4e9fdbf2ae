#!/usr/bin/env bash
# docs/browser.png: Chamadas beside the logger running on the simulated boards, on a virtual X
# screen of 1280x800. The logger runs from a program folder of its own; Chamadas shows the
# catalogue it wrote there, or, from a logger built without its catalogue, one of made-up
# calls (chamadas_demo).
# Usage: scripts/screenshot_browser.sh [build-dir]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$here/build}")
cmake --build "$build" -j 3 --target Project1 Chamadas chamadas_demo >/dev/null
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
"$build/tests/browser/chamadas_demo" "$demo" >/dev/null
mkdir "$demo/logger"
cp "$build/Project1" "$build/libquindarel.so" "$build/Leiame.txt" "$demo/logger/"
export BUILD="$build" DEMO="$demo" OUT="$here/docs/browser.png"
xvfb-run -a -s '-screen 0 1280x800x24' bash -c '
    set -euo pipefail
    pids=()
    trap "kill \${pids[*]} 2>/dev/null || true" EXIT
    window() {
        for _ in $(seq 1 300); do
            found=$(xdotool search --name -- "$1" 2>/dev/null | head -n 1 || true)
            [ -n "$found" ] && { echo "$found"; return; }
            sleep 0.1
        done
        echo "no window $1" >&2
        exit 1
    }
    (cd "$DEMO/logger" && exec ./Project1) >/dev/null 2>&1 & pids+=($!)
    logger=$(window "Exemplo de Logger")
    xdotool windowmove "$logger" 499 300
    sleep 1
    xdotool mousemove --window "$logger" 72 35 click 1   # 1: Inicia
    sleep 2
    xdotool mousemove --window "$logger" 72 63 click 1   # 2: Ativa Logger
    sleep 90   # long enough for answered calls to end and be hashed
    catalogue="$DEMO/chamadas.db"
    [ -f "$DEMO/logger/chamadas.db" ] && catalogue="$DEMO/logger/chamadas.db"
    "$BUILD/Chamadas" --catalogo "$catalogue" >/dev/null 2>&1 & pids+=($!)
    browser=$(window "^Chamadas$")
    xdotool windowmove "$browser" 0 0
    xdotool windowsize "$browser" 1010 800
    sleep 2
    # The table row (newest first, 20 pixels each below the header) of the newest call whose
    # recording is closed and hashed, else of the newest answered one.
    row=$(python3 - "$catalogue" <<'"'"'PY'"'"'
import sqlite3, sys
rows = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True).execute(
    "SELECT ready_utc IS NOT NULL, sha256 IS NOT NULL FROM calls"
    " ORDER BY started_utc DESC, id DESC LIMIT 20").fetchall()
hashed = [i for i, (answered, sha) in enumerate(rows) if sha]
answered = [i for i, (answered, sha) in enumerate(rows) if answered]
print((hashed or answered or [0])[0])
PY
)
    xdotool mousemove --window "$browser" 300 $((165 + 20 * row)) click 1
    sleep 2
    import -window root "$OUT"
'
echo "$OUT"
