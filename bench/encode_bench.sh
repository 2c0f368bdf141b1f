#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Encoding cost per output format, in x realtime, on 44.1 kHz stereo PCM.
#
#   bash bench/encode_bench.sh [file.mid | file.wav] [seconds]
#
# Builds a Release tree in build/release (bench programs only), renders the MIDI file with
# `fluidsynth -F` and the system's GM SoundFont into 44.1 kHz stereo 16-bit PCM (default:
# the first MIDI file in examples/, else a General MIDI test file from ../shared/testdata;
# without either, or without fluidsynth, the program synthesises music-like PCM), and runs
# quavrel_encode_bench on the first `seconds` (60) of it. The table goes to stdout and to
# bench/results/encode.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUAVREL_BENCH_BUILD:-$root/build/release}
input=${1:-}
seconds=${2:-60}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUAVREL_BUILD_BENCH=ON \
  -DQUAVREL_BUILD_TESTS=OFF -DQUAVREL_BUILD_GUI=OFF >/dev/null
ninja -C "$build" quavrel_encode_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -z "$input" ]; then
  input=$(ls "$root"/examples/*.mid 2>/dev/null | head -n 1 || true)
  [ -n "$input" ] || input="$root/../shared/testdata/midi-edge/jazzsoft__test-all-gm-sounds.mid"
fi

wav=""
render_note=""
font=/usr/share/sounds/sf2/default-GM.sf2
case "$input" in
  *.wav) wav=$input ;;
  *)
    if [ -f "$input" ] && command -v fluidsynth >/dev/null && [ -f "$font" ]; then
      echo "Rendering $input with fluidsynth -F ..." >&2
      TIMEFORMAT='%U %S'
      cpu=$( { time fluidsynth -ni -q -F "$work/render.wav" -r 44100 -g 0.5 "$font" "$input" >/dev/null 2>&1; } 2>&1 )
      wav="$work/render.wav"
      # A point of reference for the rendering stage: fluidsynth's own CPU time.
      render_note=$(awk -v cpu="$cpu" -v bytes="$(stat -c %s "$wav")" 'BEGIN {
        split(cpu, t, " "); s = (bytes - 44) / 176400;
        printf "Reference: fluidsynth -F rendered the whole file (%.0f s) at %.0f x realtime (CPU time).", s, s / (t[1] + t[2]) }')
    else
      echo "No MIDI file or no fluidsynth: synthetic input." >&2
    fi
    ;;
esac

mkdir -p "$root/bench/results"
args=(--seconds "$seconds" --out "$work/out")
[ -n "$wav" ] && args+=(--wav "$wav")
{
  echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
  echo "Input: $(basename "$input")"
  [ -n "$render_note" ] && echo "$render_note"
  "$build/bench/quavrel_encode_bench" "${args[@]}"
} | tee "$root/bench/results/encode.md"
