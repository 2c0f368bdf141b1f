#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Interpolation benchmark: the synthesiser's 4th- and 7th-order interpolation compared on
# test tones (energy outside the tone: a sweep up the keyboard, samples transposed down),
# on real music (the two renderings' difference against the music, FluidR3_GM, reverb and
# chorus on) and on CPU time: the rendering alone (bench/interpolation_quality.cpp, best of
# ROUNDS) and whole conversions to MP3 128 kbit/s on one core (user + system CPU, best of ROUNDS).
#
# usage: bench/interpolation_bench.sh   (SF=..., ROUNDS=3, CORE=0 the core the conversions run on)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

SF="${SF:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
ROUNDS="${ROUNDS:-3}"
CORE="${CORE:-0}"
build="${QUAVREL_BENCH_BUILD:-build/bench}"
work="$here/bench/results/interpolation"

source bench/bench_lib.sh
need interpolation_bench taskset python3 /usr/bin/time
need_soundfont interpolation_bench

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUAVREL_BUILD_BENCH=ON -DQUAVREL_BUILD_TESTS=OFF \
  -DQUAVREL_BUILD_GUI=OFF >/dev/null
cmake --build "$build" --target quavrel_interpolation_quality quavrel-convert >/dev/null

rm -rf "$work"
mkdir -p "$work/midi" "$work/config" "$work/out"
export XDG_CONFIG_HOME="$work/config"
music=$(python3 bench/make_pieces.py "$work/midi" 4 90)
source bench/benchmark_set.sh || true  # the shared test data is optional
echo "interpolation: tones, 4 pieces ($music s) and ${#files[@]} files of the rendering set; load $(cut -d' ' -f1-3 /proc/loadavg)"
taskset -c "$CORE" "$build/bench/quavrel_interpolation_quality" "$work" "$SF" "$ROUNDS" "$work"/midi/*.mid "${files[@]}"

echo
echo "| Whole conversion, MP3 128 kbit/s, one core | CPU s, 4th order | CPU s, 7th order | 4th / 7th |"
echo "|---|---:|---:|---:|"
declare -A best
for _ in $(seq "$ROUNDS"); do
  for order in 4 7; do
    rm -rf "$work/out"
    mkdir -p "$work/out"
    /usr/bin/time -f "%U %S" -o "$work/cpu.txt" taskset -c "$CORE" "$build/src/cli/quavrel-convert" -j 1 -q \
      --overwrite --interpolation "$order" --format mp3 --mp3-bitrate 128 --mp3-cbr --effects --soundfont "$SF" \
      -o "$work/out" "$work/midi" >/dev/null
    cpu=$(python3 -c "u, s = open('$work/cpu.txt').read().split(); print('%.2f' % (float(u) + float(s)))")
    if [ -z "${best[$order]:-}" ] || python3 -c "import sys; sys.exit(0 if $cpu < ${best[$order]} else 1)"; then
      best[$order]=$cpu
    fi
  done
done
echo "| 4 pieces, $music s | ${best[4]} | ${best[7]} | $(ratio "${best[4]}" "${best[7]}") |"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
