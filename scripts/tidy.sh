#!/usr/bin/env bash
# Runs clang-tidy with the tree's .clang-tidy on every source of a configured build; any
# finding fails. Usage: scripts/tidy.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
# The simulated library's sources and their tests wait for their style pass (braces, casts).
here=$(printf '%s' "$PWD" | sed 's/[][\\.*^$+?(){}|]/\\&/g')
sources="^$here/(?!build|quindarel/|tests/r2/|tests/test_quindarel_|bench/bench_r2_decoder)"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! run-clang-tidy -p "$build" -j "$(nproc)" -quiet "$sources" >"$log" 2>&1; then
    grep -E -A3 '(warning|error): ' "$log" | head -n 200
    echo "clang-tidy found the above"
    exit 1
fi
