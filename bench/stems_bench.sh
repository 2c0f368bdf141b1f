#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Stems from one rendering: the benchmark pieces to FLAC with per-channel stems against the
# same run without stems (goal: at most 1.6x the time, at most +64 MB peak memory), and the
# cost of each stem's own reverb and chorus, read from the same pair of runs with effects off.
# Same SoundFont, FLAC level 5, two workers. Prints the figures for bench/README.md.
#
# usage: bench/stems_bench.sh   (SF=..., PIECES=10, PIECE_SECONDS=60; REPEAT=3 rounds, the
#                                fastest time and the largest peak memory count)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

SF="${SF:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
PIECES="${PIECES:-10}"
PIECE_SECONDS="${PIECE_SECONDS:-60}"
REPEAT="${REPEAT:-3}"
build="${QUAVREL_BENCH_BUILD:-build/bench}"
work="$here/bench/results/stems"
source bench/bench_lib.sh

need stems_bench python3 /usr/bin/time
need_soundfont stems_bench

convert=$(release_convert "$build")

rm -rf "$work"
mkdir -p "$work/midi" "$work/config"
music=$(python3 bench/make_pieces.py "$work/midi" "$PIECES" "$PIECE_SECONDS")
export XDG_CONFIG_HOME="$work/config"  # the stored settings play no part

# One run into a fresh folder; seconds in $work/one.txt, peak memory (kB) in $work/mem.txt.
run() {
  rm -rf "$work/out" && mkdir -p "$work/out"
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$convert" -j 2 -q --overwrite --format flac --flac-level 5 \
    --soundfont "$SF" -o "$work/out" "$@" "$work/midi" >/dev/null 2>"$work/stderr.txt" ||
    { echo "failed: $*" >&2; cat "$work/stderr.txt" >&2; exit 1; }
  read -r secs kb <"$work/time.txt"
  echo "$secs" >"$work/one.txt"
  echo "$kb" >"$work/mem.txt"
}

declare -A best mem
keep_mem() {
  local kb
  read -r kb <"$work/mem.txt"
  if [ -z "${mem[$1]:-}" ] || [ "$kb" -gt "${mem[$1]}" ]; then mem[$1]=$kb; fi
}

for _ in $(seq "$REPEAT"); do
  # The runs take turns, so a neighbour's burst spreads over all of them.
  run --effects --stems off && keep_best plain && keep_mem plain
  run --effects --stems channel && keep_best stems && keep_mem stems
  run --effects --stems channel --stem-effects shared && keep_best shared && keep_mem shared
  run --no-effects --stems off && keep_best dry && keep_mem dry
  run --no-effects --stems channel && keep_best drystems && keep_mem drystems
done
stems=$(find "$work/out" -name '*.flac' -path '*.stems/*' | wc -l)
mb() { python3 -c "print('%.0f' % ($1 / 1024))"; }
echo "stems: $PIECES pieces, $music s of music, $stems stems, SoundFont $(basename "$SF"), $(nproc) cores, -j 2"
echo "| run | s | realtime | peak MB |"
echo "|---|---:|---:|---:|"
echo "| FLAC | ${best[plain]} | $(rt "${best[plain]}")x | $(mb "${mem[plain]}") |"
echo "| FLAC --stems channel | ${best[stems]} | $(rt "${best[stems]}")x | $(mb "${mem[stems]}") |"
echo "| FLAC --stems channel --stem-effects shared | ${best[shared]} | $(rt "${best[shared]}")x | $(mb "${mem[shared]}") |"
echo "| FLAC --no-effects | ${best[dry]} | $(rt "${best[dry]}")x | $(mb "${mem[dry]}") |"
echo "| FLAC --no-effects --stems channel | ${best[drystems]} | $(rt "${best[drystems]}")x | $(mb "${mem[drystems]}") |"
echo "time ratio with stems: $(ratio "${best[stems]}" "${best[plain]}") (goal <= 1.6); shared effects: $(ratio "${best[shared]}" "${best[plain]}"); without effects: $(ratio "${best[drystems]}" "${best[dry]}")"
echo "peak memory added by stems: $(python3 -c "print('%.0f' % ((${mem[stems]} - ${mem[plain]}) / 1024))") MB (goal <= 64)"
echo "per-stem reverb and chorus: $(python3 -c "print('%.2f' % ((${best[stems]} - ${best[plain]}) - (${best[drystems]} - ${best[dry]})))") s of the stems' extra time"
