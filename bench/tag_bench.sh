#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tagging step's cost beside a whole conversion, per output format, in CPU time.
#
#   bash bench/tag_bench.sh   (SF=..., PIECES=3, PIECE_SECONDS=160 change the set)
#
# Builds quavrel_tag_bench in a Release tree (build/release; QUAVREL_BENCH_BUILD names another
# tree, which keeps its own build type), writes the batch benchmark's pieces
# (bench/make_pieces.py, fixed seed) and runs the program on them: each piece is converted
# with tags off, then its tags are written into a copy of the output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUAVREL_BENCH_BUILD:-$root/build/release}
SF="${SF:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
PIECES="${PIECES:-3}"
PIECE_SECONDS="${PIECE_SECONDS:-160}"

if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DQUAVREL_BUILD_BENCH=ON >/dev/null
else
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUAVREL_BUILD_BENCH=ON \
    -DQUAVREL_BUILD_TESTS=OFF -DQUAVREL_BUILD_GUI=OFF >/dev/null
fi
ninja -C "$build" quavrel_tag_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/midi" "$work/out"
music=$(python3 "$root/bench/make_pieces.py" "$work/midi" "$PIECES" "$PIECE_SECONDS")
echo "tagging: $PIECES pieces, $music s of music, SoundFont $(basename "$SF")"
"$build/bench/quavrel_tag_bench" "$SF" "$work/out" "$work"/midi/*.mid
