#!/usr/bin/env bash
# Installs what building, testing and playing need (Debian 12), then builds into build/.
set -euo pipefail
cd "$(dirname "$0")"

packages=(
    build-essential cmake ninja-build pkg-config git
    clang libclang-rt-14-dev          # sanitizers and libFuzzer
    libgtest-dev libbenchmark-dev     # tests and benchmarks
    lua5.4                            # the script benchmark's second baseline
    libsdl2-dev                       # window, keyboard, mouse, joysticks, clock
    libsdl2-mixer-dev libfluidsynth3  # music; MIDI goes through FluidSynth
    timgm6mb-soundfont                # the General MIDI soundfont FluidSynth plays with
    libpng-dev                        # the game builder reads PNG images
    desktop-file-utils man-db         # the install check: the desktop entry, the manual pages
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUM_WERROR=ON
cmake --build build
echo "Built: build/vellum, the tools and build/demo/demo.rpg"
