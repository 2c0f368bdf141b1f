#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Window benchmark: the desktop program's unattended batch (quavrel /AUTOMATE, the window's own
# conversion path behind its progress window) with one worker and with two ("jobs" setting),
# on the batch benchmark's pieces and SoundFont, to MP3 128 kbit/s CBR with reverb and chorus,
# beside quavrel-convert -j 2 on the same files. Prints the figures for bench/README.md.
#
# usage: bench/window_bench.sh   (SF=..., PIECES=6, PIECE_SECONDS=160 change the batch; REPEAT=3
#                                 rounds, the fastest time of each run counts)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

SF="${SF:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
PIECES="${PIECES:-6}"
PIECE_SECONDS="${PIECE_SECONDS:-160}"
REPEAT="${REPEAT:-3}"
build="${QUAVREL_BENCH_BUILD:-build/bench-gui}"
work="$here/bench/results/window"

source bench/bench_lib.sh
need window_bench python3 /usr/bin/time
need_soundfont window_bench

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUAVREL_BUILD_TESTS=OFF -DQUAVREL_BUILD_GUI=ON >/dev/null
ninja -C "$build" quavrel quavrel-convert >/dev/null
program="$build/src/app/quavrel"
convert="$build/src/cli/quavrel-convert"

rm -rf "$work"
mkdir -p "$work/midi" "$work/config/Tarnwick"
music=$(python3 bench/make_pieces.py "$work/midi" "$PIECES" "$PIECE_SECONDS")
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy

# The stored settings of the run: the defaults are MP3 128 kbit/s CBR at the source's rate
# and channels with reverb and chorus; `jobs` is what the run compares.
settings() {
  cat >"$work/config/Tarnwick/Quavrel.conf" <<INI
[Settings]
soundfont=$SF
output=$work/out
askoverwrite=0
checkupdates=0
openfolder=0
codec=0
postprocessing=1
jobs=$1
INI
}

# Runs the command once into an empty output folder; leaves "<seconds>" in $work/one.txt.
measure() {
  rm -rf "$work/out"
  mkdir -p "$work/out"
  timed "$@"
  [ "$(ls "$work/out" | wc -l)" -eq "$PIECES" ] || { echo "window_bench: missing outputs: $*" >&2; exit 1; }
}

window() { settings "$1"; measure "$program" /AUTOMATE "$work"/midi/*.mid; }
cli() { settings 0; measure "$convert" -j 2 -q --overwrite -o "$work/out" "$work"/midi/*.mid; }

echo "window batch: $PIECES pieces, $music s of music, SoundFont $(basename "$SF"), $(nproc) cores"
declare -A best
runs=(w2 w1 c2)
for _ in $(seq "$REPEAT"); do
  for run in "${runs[@]}"; do
    case $run in
      w2) window 2 ;;
      w1) window 1 ;;
      c2) cli ;;
    esac
    keep_best "$run"
  done
done
w2=${best[w2]} w1=${best[w1]} c2=${best[c2]}
printf '%-40s %8s %10s %16s\n' "run" "seconds" "realtime" "window jobs=2 faster"
printf '%-40s %8s %9sx %15s\n' "quavrel /AUTOMATE, jobs=2" "$w2" "$(rt "$w2")" "1.00"
printf '%-40s %8s %9sx %14sx\n' "quavrel /AUTOMATE, jobs=1" "$w1" "$(rt "$w1")" "$(ratio "$w1" "$w2")"
printf '%-40s %8s %9sx %14sx\n' "quavrel-convert -j 2" "$c2" "$(rt "$c2")" "$(ratio "$c2" "$w2")"
