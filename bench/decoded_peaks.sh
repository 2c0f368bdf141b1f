#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Which lossy outputs decode above -1 dBTP: the benchmark pieces (and any MIDI files given)
# converted to every lossy format with and without --normalize -16, each output measured by
# FFmpeg's ebur128 meter (peak=true; the largest per-frame true peak, to 0.01 dB) and, for
# the normalised ones, its integrated loudness. Prints one line per output and a count per
# format; also the conversion's warnings (an output that kept missing after its last take).
#
#   bash bench/decoded_peaks.sh [FILE.mid...]   (SF=..., PIECES=6, PIECE_SECONDS=40)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${QUAVREL_BENCH_BUILD:-$root/build/release}
SF="${SF:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
PIECES="${PIECES:-6}"
PIECE_SECONDS="${PIECE_SECONDS:-40}"
FORMATS="${FORMATS:-mp3 ogg opus m4a wma amr}"

# shellcheck source=bench/bench_lib.sh
. "$root/bench/bench_lib.sh"
need decoded_peaks ffmpeg python3
convert=$(release_convert "$build")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/midi"
python3 "$root/bench/make_pieces.py" "$work/midi" "$PIECES" "$PIECE_SECONDS" >/dev/null
for extra in "$@"; do cp "$extra" "$work/midi/"; done

# measure FILE: "<LUFS> <dBTP>" by FFmpeg's meter.
measure() {
  ffmpeg -hide_banner -nostats -i "$1" -af ebur128=peak=true:metadata=1,ametadata=print -f null - 2>&1 |
    awk -F= '/lavfi.r128.true_peak=/{if ($2 > m) m = $2} /lavfi.r128.I=/{i = $2}
             END {printf "%s %.2f\n", i, (m > 0 ? 20 * log(m) / log(10) : -99)}'
}

for mode in plain normalised; do
  opts=()
  [ "$mode" = normalised ] && opts=(--normalize -16)
  for format in $FORMATS; do
    rm -rf "$work/out" && mkdir -p "$work/out"
    "$convert" --soundfont "$SF" --format "$format" "${opts[@]}" -o "$work/out" "$work"/midi/* \
      >"$work/log.txt" 2>&1 || { cat "$work/log.txt" >&2; exit 1; }
    grep -o 'warning: .*' "$work/log.txt" || true
    above=0 off=0 count=0
    for file in "$work"/out/*; do
      read -r lufs peak <<<"$(measure "$file")"
      count=$((count + 1))
      python3 -c "import sys; sys.exit(0 if $peak > -1.0 else 1)" && above=$((above + 1))
      [ "$mode" = normalised ] && python3 -c "import sys; sys.exit(0 if abs($lufs + 16) > 0.5 else 1)" &&
        off=$((off + 1))
      printf '%-10s %-5s %-20s %7s LUFS %6s dBTP\n' "$mode" "$format" "$(basename "$file")" "$lufs" "$peak"
    done
    printf '%-10s %-5s %d of %d above -1 dBTP, %d off the target\n' "$mode" "$format" "$above" "$count" "$off"
  done
done
