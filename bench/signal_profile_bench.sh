#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The stem signal checks (SignalProfile) on real renders: two 3-minute nine-part pieces of
# make_pieces.py and the examples/ pieces to float WAV stems through FluidR3, and notes held
# for 30 s on sustaining presets. Prints, per stem, the longest steady run, the share of
# noise-like windows, the verdict and the CPU time of the profile (best of five, blocks of
# 1024 frames as the renderer hands them), and the CPU time of the rendering of a piece beside
# it. Figures for bench/README.md.
#
# usage: bench/signal_profile_bench.sh   (SF=...)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

SF="${SF:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
build="${QUAVREL_BENCH_BUILD:-build/bench}"
work="$here/bench/results/signal_profile"
music=0
source bench/bench_lib.sh

need signal_profile_bench python3 ffmpeg /usr/bin/time
need_soundfont signal_profile_bench
convert=$(release_convert "$build")
cmake -S . -B "$build" -DQUAVREL_BUILD_BENCH=ON >/dev/null && ninja -C "$build" quavrel_signal_profile_probe >/dev/null
probe="$build/bench/quavrel_signal_profile_probe"

rm -rf "$work"
mkdir -p "$work/midi" "$work/held" "$work/out" "$work/config"
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
python3 bench/make_pieces.py "$work/midi" 2 180 >/dev/null
cp examples/*.mid "$work/midi/"
/usr/bin/python3 - "$work/held" <<'PY'
import sys, mido
for program, name in [(19, 'church_organ'), (16, 'drawbar_organ'), (48, 'strings'), (89, 'warm_pad'),
                      (52, 'choir'), (0, 'piano'), (73, 'flute'), (81, 'saw_lead')]:
    m = mido.MidiFile(ticks_per_beat=480)
    t = mido.MidiTrack()
    m.tracks.append(t)
    t.append(mido.Message('program_change', program=program, time=0))
    t.append(mido.Message('note_on', note=60, velocity=100, time=0))
    t.append(mido.Message('note_off', note=60, time=480 * 60))  # 30 s at 120 bpm
    m.save('%s/held_%s.mid' % (sys.argv[1], name))
PY
for piece in "$work"/midi/piece01.mid; do
  /usr/bin/time -f "%U" -o "$work/render.txt" "$convert" -q -j 1 --soundfont "$SF" --stems instrument \
    --format wav --wav-bits float -o "$work/out" "$piece" >/dev/null
  echo "rendering $(basename "$piece") with its stems: $(cat "$work/render.txt") s user CPU"
done
"$convert" -q --overwrite --soundfont "$SF" --stems instrument --format wav --wav-bits float -o "$work/out" \
  "$work/midi" "$work/held" >/dev/null
for stem in "$work"/out/*.stems/*.wav; do
  drum=""
  case "$stem" in *Drums*) drum=--drum ;; esac
  printf '%s: ' "${stem#"$work"/out/}"
  ffmpeg -v error -i "$stem" -f f32le -ac 2 - | "$probe" 44100 $drum
done
