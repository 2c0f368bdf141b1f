#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Output level: our render against TiMidity++'s default output on the same files, both
# with the FluidR3 General MIDI SoundFont (TiMidity++'s Debian default configuration),
# measured with ffmpeg's astats (whole-file RMS and peak in dBFS).
#
#   bash bench/output_level.sh [FILE...]
#
# Without arguments: the bundled examples, plus a few files of ../shared/testdata/midi-edge
# when present. Needs a Release build (bash bench/render_bench.sh builds one) or
# QUAVREL_CONVERT=path/to/quavrel-convert.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
convert="${QUAVREL_CONVERT:-$here/build/release/src/cli/quavrel-convert}"
font="${SOUNDFONT:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
edge="$here/../shared/testdata/midi-edge"

files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  files=("$here"/examples/*)
  for f in midly__Clementi.mid midly__Beethoven.rmi jazzsoft__test-all-gm-sounds.mid \
           jazzsoft__test-all-gm-percussion.mid jazzsoft__test-multichannel-chords-1.mid; do
    [ -r "$edge/$f" ] && files+=("$edge/$f")
  done
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ours" "$work/timidity"

# "RMS Peak" of a WAV file, in dBFS.
levels() {
  ffmpeg -hide_banner -nostats -i "$1" -af astats=metadata=0 -f null - 2>&1 |
    awk '/Overall/ {o=1} o && /RMS level dB/ {r=$NF} o && /Peak level dB/ {p=$NF} END {printf "%.1f %.1f", r, p}'
}

printf "%-44s %9s %9s %9s %9s %7s\n" file "ours RMS" "peak" "TiM RMS" "peak" "diff"
sum=0; count=0
for f in "${files[@]}"; do
  b="$(basename "${f%.*}")"
  "$convert" --soundfont "$font" -o "$work/ours" "$f" > /dev/null
  timidity -Ow -o "$work/timidity/$b.wav" "$f" > /dev/null 2>&1
  read -r orms opeak <<< "$(levels "$work/ours/$b.wav")"
  read -r trms tpeak <<< "$(levels "$work/timidity/$b.wav")"
  diff=$(awk -v a="$orms" -v b="$trms" 'BEGIN {printf "%+.1f", a - b}')
  printf "%-44s %9s %9s %9s %9s %7s\n" "$(basename "$f")" "$orms" "$opeak" "$trms" "$tpeak" "$diff"
  sum=$(awk -v s="$sum" -v d="$diff" 'BEGIN {print s + d}'); count=$((count + 1))
done
awk -v s="$sum" -v n="$count" 'BEGIN {printf "mean RMS difference (ours - TiMidity++): %+.1f dB over %d files\n", s / n, n}'
