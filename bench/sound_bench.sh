#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CPU cost of the clean-sound stages (headroom guard, end fade, loudness measurement) and of
# loudness normalisation, on the rendering benchmark set: see bench/sound_cost.cpp.
#
#   bash bench/sound_bench.sh [SOUNDFONT] [ROUNDS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
font="${1:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
rounds="${2:-3}"
build=build/bench-sound
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUAVREL_BUILD_BENCH=ON -DQUAVREL_BUILD_TESTS=OFF -DQUAVREL_BUILD_GUI=OFF > /dev/null
cmake --build "$build" --target quavrel_sound_cost > /dev/null

source bench/benchmark_set.sh
echo "SoundFont $font, 44100 Hz, effects on, CPU time, fastest of $rounds rounds"
/usr/bin/time -f "peak RSS %M KiB" "$build/bench/quavrel_sound_cost" "$font" "$rounds" "${files[@]}"
