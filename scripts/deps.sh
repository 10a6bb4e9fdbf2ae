#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the logger need; does
# nothing when they are all there already.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev libgl-dev libsndfile1-dev libspandsp-dev
    libespeak-ng-dev espeak-ng-data libsamplerate0-dev libopenr2-dev dahdi-source
    libgtest-dev libgmock-dev libbenchmark-dev clang clang-format clang-tidy libclang-rt-dev
    qt6-multimedia-dev libqt6sql6-sqlite libsqlite3-dev
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good pulseaudio pulseaudio-utils
    xvfb xauth xdotool python3 python3-xlib imagemagick fonts-dejavu-core sox
    libqt6sql6-sqlite postgresql-15 libpq-dev openssl
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "deps: installing ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi
