#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Rendering speed: quavrel-convert to WAV against `fluidsynth -F` on the same files, the
# same SoundFont, 44.1 kHz and the same (7th-order, highest) interpolation, reverb and
# chorus on in both. Both programs load the SoundFont once per file, as a user running
# them on one file would. The runs alternate (ours, fluidsynth) and each file's median
# of REPEATS runs counts, which keeps the load of a shared machine from favouring one.
#
#   bash bench/render_bench.sh [SOUNDFONT] [REPEATS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
font="${1:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
repeats="${2:-3}"
build=build/release
if [ ! -x "$build/src/cli/quavrel-convert" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUAVREL_BUILD_TESTS=OFF -DQUAVREL_BUILD_GUI=OFF > /dev/null
fi
cmake --build "$build" --target quavrel-convert > /dev/null
convert="$build/src/cli/quavrel-convert"

source bench/benchmark_set.sh

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ours" "$work/fs"
echo "interp 7" > "$work/fluidsynth.cfg"   # FLUID_INTERP_HIGHEST, as ours

seconds() { local s e; s=$(date +%s.%N); "$@" > /dev/null 2>&1; e=$(date +%s.%N); awk -v a="$s" -v b="$e" 'BEGIN {printf "%.3f", b - a}'; }
median() { printf "%s\n" "$@" | sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

echo "SoundFont $font, 44100 Hz, interpolation 7th order, effects on, $repeats runs per file (median)"
printf "%-44s %9s %9s %9s %7s\n" file "audio s" "ours s" "fluid s" ratio
total_ours=0; total_fs=0
for f in "${files[@]}"; do
  b="$(basename "${f%.*}")"
  ours=(); fs=()
  for ((i = 0; i < repeats; i++)); do
    ours+=("$(seconds "$convert" --soundfont "$font" -f wav --overwrite -o "$work/ours" "$f")")
    fs+=("$(seconds fluidsynth -ni -q -f "$work/fluidsynth.cfg" -F "$work/fs/$b.wav" -r 44100 -T wav -O s16 "$font" "$f")")
  done
  mo=$(median "${ours[@]}"); mf=$(median "${fs[@]}")
  audio=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/ours/$b.wav")
  printf "%-44s %9.1f %9.2f %9.2f %7.2f\n" "$(basename "$f")" "$audio" "$mo" "$mf" "$(awk -v a="$mo" -v b="$mf" 'BEGIN {print a / b}')"
  total_ours=$(awk -v s="$total_ours" -v v="$mo" 'BEGIN {print s + v}')
  total_fs=$(awk -v s="$total_fs" -v v="$mf" 'BEGIN {print s + v}')
done
awk -v a="$total_ours" -v b="$total_fs" 'BEGIN {printf "total: ours %.2f s, fluidsynth %.2f s, ratio %.2f\n", a, b, a / b}'
