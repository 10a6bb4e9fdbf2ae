#!/usr/bin/env bash
# Runs clang-tidy with the tree's .clang-tidy on every source of a configured build; any
# finding fails. Usage: scripts/tidy.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
# The tree's own sources, not those a build folder generates (moc, resources).
here=$(printf '%s' "$PWD" | sed 's/[][\\.*^$+?(){}|]/\\&/g')
sources="^$here/(?!build)"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! run-clang-tidy -p "$build" -j "$(nproc)" -quiet "$sources" >"$log" 2>&1; then
    grep -E -A3 '(warning|error): ' "$log" | head -n 200
    echo "clang-tidy found the above"
    exit 1
fi
