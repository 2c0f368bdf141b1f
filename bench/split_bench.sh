#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One file on several synthesisers: a piece of SECONDS_LONG s (make_pieces.py) rendered
# whole and split into parts (bench/split_render.cpp; the rendering alone, reverb and chorus
# on, FluidR3_GM) on 1, 2 and 4 cores (taskset, the cores LAST_CORE-N+1 .. LAST_CORE), best
# of ROUNDS each.
#
# usage: bench/split_bench.sh   (SF=..., SECONDS_LONG=1200, ROUNDS=2, LAST_CORE=<cores - 1>)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

SF="${SF:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
SECONDS_LONG="${SECONDS_LONG:-1200}"
ROUNDS="${ROUNDS:-2}"
LAST_CORE="${LAST_CORE:-$(($(nproc --all) - 1))}"
build="${QUAVREL_BENCH_BUILD:-build/bench}"
work="$here/bench/results/split"

source bench/bench_lib.sh
need split_bench taskset python3
need_soundfont split_bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUAVREL_BUILD_BENCH=ON -DQUAVREL_BUILD_TESTS=OFF \
  -DQUAVREL_BUILD_GUI=OFF >/dev/null
cmake --build "$build" --target quavrel_split_render >/dev/null

rm -rf "$work"
mkdir -p "$work/midi"
music=$(python3 bench/make_pieces.py "$work/midi" 1 "$SECONDS_LONG")
echo "split: one piece of $music s, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "| cores | whole s | split s | parts | whole / split |"
echo "|---|---:|---:|---:|---:|"
for n in 1 2 4; do
  cores="$((LAST_CORE - n + 1))-$LAST_CORE"
  read -r whole wp split sp < <(taskset -c "$cores" "$build/bench/quavrel_split_render" "$SF" "$work/midi/piece01.mid" "$ROUNDS")
  echo "| $n ($cores) | $whole | $split | $sp | $(ratio "$whole" "$split") |"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
