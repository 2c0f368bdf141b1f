#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Learning tracks from one rendering: the benchmark pieces to FLAC with a rehearsal set of four
# parts (channels 1-4, forward) beside the full mix, against the full mix alone (goal: at most
# 1.5x the time, at most +32 MB peak memory). The same pair to 16-bit WAV tells how much of the
# difference is the four extra FLAC encoders. Two workers. Prints the figures for bench/README.md.
#
# usage: bench/rehearsal_bench.sh   (SF=..., PIECES=10, PIECE_SECONDS=60; REPEAT=3 rounds, the
#                                    fastest time and the largest peak memory count)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

SF="${SF:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
PIECES="${PIECES:-10}"
PIECE_SECONDS="${PIECE_SECONDS:-60}"
REPEAT="${REPEAT:-3}"
build="${QUAVREL_BENCH_BUILD:-build/bench}"
work="$here/bench/results/rehearsal"
source bench/bench_lib.sh

need rehearsal_bench python3 /usr/bin/time
need_soundfont rehearsal_bench

convert=$(release_convert "$build")

rm -rf "$work"
mkdir -p "$work/midi" "$work/config"
music=$(python3 bench/make_pieces.py "$work/midi" "$PIECES" "$PIECE_SECONDS")
export XDG_CONFIG_HOME="$work/config"  # the stored settings play no part

declare -A best mem
# run NAME FORMAT OPTIONS...: one run into a fresh folder, its time and peak memory kept.
run() {
  local name=$1 format=$2
  shift 2
  rm -rf "$work/out" && mkdir -p "$work/out"
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$convert" -j 2 -q --overwrite --format "$format" \
    --soundfont "$SF" -o "$work/out" "$@" "$work/midi" >/dev/null 2>"$work/stderr.txt" ||
    { echo "failed: $*" >&2; cat "$work/stderr.txt" >&2; exit 1; }
  local secs kb
  read -r secs kb <"$work/time.txt"
  if [ -z "${best[$name]:-}" ] || python3 -c "import sys; sys.exit(0 if $secs < ${best[$name]} else 1)"; then
    best[$name]=$secs
  fi
  if [ -z "${mem[$name]:-}" ] || [ "$kb" -gt "${mem[$name]}" ]; then mem[$name]=$kb; fi
}

set4=(--rehearsal-set --part channel:1 --part channel:2 --part channel:3 --part channel:4)
for _ in $(seq "$REPEAT"); do
  # The runs take turns, so a neighbour's burst spreads over all of them.
  run flac flac
  run flacset flac "${set4[@]}"
  run wav wav --wav-bits 16
  run wavset wav --wav-bits 16 "${set4[@]}"
done
mixes=$(find "$work/out" -name '*(forward).wav' | wc -l)
mb() { python3 -c "print('%.0f' % ($1 / 1024))"; }
echo "rehearsal: $PIECES pieces, $music s of music, $mixes rehearsal mixes, SoundFont $(basename "$SF"), $(nproc) cores, -j 2"
echo "| run | s | realtime | peak MB |"
echo "|---|---:|---:|---:|"
echo "| FLAC, full mix | ${best[flac]} | $(rt "${best[flac]}")x | $(mb "${mem[flac]}") |"
echo "| FLAC, full mix + 4 rehearsal mixes | ${best[flacset]} | $(rt "${best[flacset]}")x | $(mb "${mem[flacset]}") |"
echo "| WAV, full mix | ${best[wav]} | $(rt "${best[wav]}")x | $(mb "${mem[wav]}") |"
echo "| WAV, full mix + 4 rehearsal mixes | ${best[wavset]} | $(rt "${best[wavset]}")x | $(mb "${mem[wavset]}") |"
echo "time ratio of the set to FLAC: $(ratio "${best[flacset]}" "${best[flac]}") (goal <= 1.5); to WAV: $(ratio "${best[wavset]}" "${best[wav]}")"
echo "the four extra FLAC encoders: $(python3 -c "print('%.2f' % ((${best[flacset]} - ${best[flac]}) - (${best[wavset]} - ${best[wav]})))") s of the set's extra time"
echo "peak memory added by the set: $(python3 -c "print('%.0f' % ((${mem[flacset]} - ${mem[flac]}) / 1024))") MB (goal <= 32)"
