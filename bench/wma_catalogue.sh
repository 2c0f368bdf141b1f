#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a release tree of the writer libraries and times the WMA catalogue at start-up
# (and the WMA writer on one minute of PCM). Usage: bench/wma_catalogue.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
build=build/bench-wma
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUAVREL_BUILD_GUI=OFF -DQUAVREL_BUILD_TESTS=OFF >/dev/null
ninja -C "$build" quavrel_writers >/dev/null
c++ -std=c++20 -O2 -Wall -Wextra -Isrc bench/wma_catalogue_time.cpp \
  "$build/src/libquavrel_writers.a" "$build/src/libquavrel_platform.a" "$build/src/libquavrel_settings.a" \
  $(pkg-config --libs libavformat libavcodec libavutil Qt6Core) -o "$build/wma_catalogue_time"

# Every run is a fresh process: the start-up figure includes the libraries' first use.
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
wall=(); cpu=()
for _ in $(seq "$runs"); do
  out=$("$build/wma_catalogue_time")
  wall+=("$(sed -n 's/^start-up catalogue.*: \([0-9.]*\) ms$/\1/p' <<<"$out")")
  cpu+=("$(sed -n 's/^  of which CPU time: *\([0-9.]*\) ms$/\1/p' <<<"$out")")
done
echo "start-up catalogue, $runs runs, wall (ms): ${wall[*]}  median $(median "${wall[@]}")"
echo "start-up catalogue, $runs runs, CPU  (ms): ${cpu[*]}  median $(median "${cpu[@]}")"
"$build/wma_catalogue_time"
