#!/bin/sh
# Builds the benchmarks in a Release tree and runs each one; every line printed is one
# figure, "name value". Usage: bench/run.sh [build-dir]   (default: build-rel)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-rel}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCALLLOGGER_TESTS=OFF >/dev/null
ninja -C "$build" >/dev/null
echo "cores $(nproc)"
export QT_QPA_PLATFORM=offscreen
for program in "$build"/bench/bench_*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    echo "# $(basename "$program")"
    "$program" | grep -v '^cores '
done
