#!/usr/bin/env bash
# Builds the logger and starts it with the simulated boards.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: the logger needs a desktop (or run: xvfb-run -a build/Project1)." >&2
    exit 1
fi
exec build/Project1
