#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Ring-out length: where quavrel-convert's natural ending ends each file of the rendering
# benchmark set, against where its tail really falls below -80 dBFS (the last frame of the
# float output at -80 dBFS or louder, read sample by sample) and against what
# `fluidsynth -F` renders at our gain (0.34) and interpolation: its length and where its
# own sound stops. Goal: ours within 0.5 s of the real point on every file.
#
#   bash bench/ringout_bench.sh [SOUNDFONT]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
font="${1:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
build=build/release
if [ ! -x "$build/src/cli/quavrel-convert" ] || [ "${REBUILD:-1}" = 1 ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUAVREL_BUILD_TESTS=OFF -DQUAVREL_BUILD_GUI=OFF > /dev/null
  cmake --build "$build" --target quavrel-convert > /dev/null
fi
convert="$build/src/cli/quavrel-convert"

source bench/benchmark_set.sh

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/exact" "$work/natural" "$work/fs" "$work/config"
export XDG_CONFIG_HOME="$work/config"
echo "interp 7" > "$work/fluidsynth.cfg"

duration() { ffprobe -v error -show_entries format=duration -of csv=p=0 "$1"; }
# Seconds up to the last frame above -80 dBFS.
last_sound() {
  ffmpeg -v error -i "$1" -f f32le -ac 2 - | python3 -c '
import sys, array
a = array.array("f"); a.frombytes(sys.stdin.buffer.read())
last = 0
for i in range(len(a) - 1, -1, -1):
    if abs(a[i]) >= 1e-4:
        last = i // 2 + 1
        break
print("%.3f" % (last / 44100))'
}

echo "SoundFont $font, 44100 Hz, effects on; seconds"
printf "| %s | %s | %s | %s | %s | %s | %s |\n" file "MIDI length" "tail below -80 dBFS at" "ours (natural)" "ours - real" "fluidsynth -F" "its sound stops at"
printf "|---|---|---|---|---|---|---|\n"
worst=0
for f in "${files[@]}"; do
  b="$(basename "${f%.*}")"
  "$convert" --soundfont "$font" --format wav --wav-bits float -o "$work/exact" "$f" > /dev/null
  "$convert" --soundfont "$font" --format wav --wav-bits float --ending natural -o "$work/natural" "$f" > /dev/null
  fluidsynth -ni -q -f "$work/fluidsynth.cfg" -g 0.34 -F "$work/fs/$b.wav" -r 44100 -T wav -O float "$font" "$f" > /dev/null 2>&1
  midi=$(duration "$work/exact/$b.wav")
  ours=$(duration "$work/natural/$b.wav")
  fs=$(duration "$work/fs/$b.wav")
  real=$(last_sound "$work/natural/$b.wav")
  fs_sound=$(last_sound "$work/fs/$b.wav")
  diff=$(awk -v a="$ours" -v b="$real" 'BEGIN {printf "%+.2f", a - b}')
  worst=$(awk -v w="$worst" -v d="$diff" 'BEGIN {d = d < 0 ? -d : d; print (d > w ? d : w)}')
  printf "| %s | %.2f | %.2f | %.2f | %s | %.2f | %.2f |\n" "$(basename "$f")" "$midi" "$real" "$ours" "$diff" "$fs" "$fs_sound"
done
echo "largest difference from the real point: $worst s"
