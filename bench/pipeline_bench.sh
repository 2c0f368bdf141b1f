#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pipeline benchmark: one long piece to MP3 (128 kbit/s CBR, 44100 Hz, reverb and chorus on)
#   quavrel-convert -j 1                    the synthesiser and the encoder on two cores
#   taskset -c 0 quavrel-convert -j 1       the same confined to one core: the pipeline has
#                                           no free core and stays off (the single-threaded path)
#   fluidsynth -F to WAV, then lame -b 128  with fluidsynth's default and with quavrel's
#                                           interpolation (interp 7)
# measured side by side in one run on the same file and SoundFont. Prints the figures for
# bench/README.md.
#
# usage: bench/pipeline_bench.sh   (SF=..., SECONDS_LONG=330 the piece's length; REPEAT=3 rounds,
#                                   the fastest time of each run counts)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

SF="${SF:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
SECONDS_LONG="${SECONDS_LONG:-330}"
REPEAT="${REPEAT:-3}"
build="${QUAVREL_BENCH_BUILD:-build/bench}"
work="$here/bench/results/pipeline"

source bench/bench_lib.sh
need pipeline_bench fluidsynth lame taskset python3 /usr/bin/time
need_soundfont pipeline_bench

convert=$(release_convert "$build")

rm -rf "$work"
mkdir -p "$work/midi" "$work/config"
music=$(python3 bench/make_pieces.py "$work/midi" 1 "$SECONDS_LONG")
piece=$(ls "$work"/midi/*.mid)
export XDG_CONFIG_HOME="$work/config"  # the stored settings play no part
echo "interp 7" >"$work/interp7.cfg"

measure() {
  rm -rf "$work/out"
  mkdir -p "$work/out"
  timed "$@"
}
quavrel() {
  measure "$@" "$convert" -j 1 -q --overwrite --format mp3 --mp3-bitrate 128 --mp3-cbr --mp3-rate same \
    --mp3-mode same --effects --soundfont "$SF" -o "$work/out" "$piece"
}
fluid_lame() {  # extra fluidsynth options
  measure bash -c "fluidsynth -ni -q $1 -F '$work/out/piece.wav' -r 44100 '$SF' '$piece' >/dev/null &&
                   lame --quiet -b 128 '$work/out/piece.wav' '$work/out/piece.mp3'"
}

echo "pipeline: one piece of $music s, SoundFont $(basename "$SF"), $(nproc) cores"
declare -A best
runs=(two one fl f7)
for _ in $(seq "$REPEAT"); do
  for run in "${runs[@]}"; do
    case $run in
      two) quavrel ;;
      one) quavrel taskset -c 0 ;;
      fl) fluid_lame "" ;;
      f7) fluid_lame "-f $work/interp7.cfg" ;;
    esac
    keep_best "$run"
  done
done
two=${best[two]} one=${best[one]} fl=${best[fl]} f7=${best[f7]}
printf '%-46s %8s %10s %14s\n' "run" "seconds" "realtime" "pipelined faster"
printf '%-46s %8s %9sx %13s\n' "quavrel-convert, pipelined on two cores" "$two" "$(rt "$two")" "1.00"
printf '%-46s %8s %9sx %12sx\n' "quavrel-convert on one core (no pipeline)" "$one" "$(rt "$one")" "$(ratio "$one" "$two")"
printf '%-46s %8s %9sx %12sx\n' "fluidsynth -F + lame -b 128" "$fl" "$(rt "$fl")" "$(ratio "$fl" "$two")"
printf '%-46s %8s %9sx %12sx\n' "the same, fluidsynth with interp 7" "$f7" "$(rt "$f7")" "$(ratio "$f7" "$two")"
