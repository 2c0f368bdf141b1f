#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak memory with a large SoundFont and several workers, and the cost of opening a
# reader: builds bench/memory_probe.cpp (target quavrel_memory_probe) in the Release tree and runs it with
# 1 and 2 workers over the examples (and a few shared test files when present).
#
#   bash bench/memory_bench.sh [SOUNDFONT]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
font="${1:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
build=build/release
# The probe is the CMake target quavrel_memory_probe, linked like the programs.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUAVREL_BUILD_TESTS=OFF -DQUAVREL_BUILD_GUI=OFF \
  -DQUAVREL_BUILD_BENCH=ON > /dev/null
cmake --build "$build" --target quavrel_memory_probe > /dev/null
probe="$build/bench/quavrel_memory_probe"

files=(examples/*)
edge="$here/../shared/testdata/midi-edge"
for f in midly__Clementi.mid jazzsoft__test-all-gm-sounds.mid jazzsoft__test-multichannel-chords-1.mid; do
  [ -r "$edge/$f" ] && files+=("$edge/$f")
done
size_mb=$(du -m "$font" | cut -f1)
echo "SoundFont: $font (${size_mb} MB); files: ${#files[@]}"
for workers in 1 2; do
  "$probe" "$font" "$workers" "${files[@]}"
done
