#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Several formats from one rendering: `quavrel-convert --format flac,mp3` against the two runs
# it replaces, `--format flac` then `--format mp3`, on the batch benchmark's pieces (same
# SoundFont, MP3 128 kbit/s CBR, FLAC level 5, reverb and chorus on, two workers). Goal: the
# one run takes at most 0.65 of the two runs' time. Prints the figures for bench/README.md.
#
# usage: bench/multi_format_bench.sh   (SF=..., PIECES=6, PIECE_SECONDS=160 as for the batch
#                                       benchmark; REPEAT=3 rounds, the fastest time counts)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

SF="${SF:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
PIECES="${PIECES:-6}"
PIECE_SECONDS="${PIECE_SECONDS:-160}"
REPEAT="${REPEAT:-3}"
build="${QUAVREL_BENCH_BUILD:-build/bench}"
work="$here/bench/results/multi_format"
source bench/bench_lib.sh

need multi_format_bench python3 /usr/bin/time
need_soundfont multi_format_bench

convert=$(release_convert "$build")

rm -rf "$work"
mkdir -p "$work/midi" "$work/config"
music=$(python3 bench/make_pieces.py "$work/midi" "$PIECES" "$PIECE_SECONDS")
export XDG_CONFIG_HOME="$work/config"  # the stored settings play no part

# One quavrel-convert run writing FORMATS into a fresh folder; its seconds in $work/one.txt.
run() {
  rm -rf "$work/out" && mkdir -p "$work/out"
  timed "$convert" -j 2 -q --overwrite --format "$1" --mp3-bitrate 128 --mp3-cbr --flac-level 5 --effects \
    --soundfont "$SF" -o "$work/out" "$work/midi"
}

declare -A best
for _ in $(seq "$REPEAT"); do
  # The three runs take turns, so a neighbour's burst spreads over all of them.
  run flac,mp3 && keep_best joint
  run flac && keep_best flac
  run mp3 && keep_best mp3
done
two=$(python3 -c "print('%.2f' % (${best[flac]} + ${best[mp3]}))")
echo "multi-format: $PIECES pieces, $music s of music, SoundFont $(basename "$SF"), $(nproc) cores, -j 2"
echo "| --format flac,mp3 | ${best[joint]} s | $(rt "${best[joint]}")x realtime |"
echo "| --format flac | ${best[flac]} s | $(rt "${best[flac]}")x realtime |"
echo "| --format mp3 | ${best[mp3]} s | $(rt "${best[mp3]}")x realtime |"
echo "| the two runs together | $two s | $(rt "$two")x realtime |"
echo "ratio flac,mp3 / (flac + mp3): $(ratio "${best[joint]}" "$two") (goal <= 0.65)"
