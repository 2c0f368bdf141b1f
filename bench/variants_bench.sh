#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Timbre variants: the benchmark set (bench/benchmark_set.sh) as a dataset (--layout slakh,
# FLAC) rendered once, and with --variants 4 drawing from a pool of two SoundFonts (goal: at
# most 4x the one render's time). Wall time, CPU time (user + system) and peak memory; the
# fastest time and the largest memory of REPEAT rounds. Prints the figures for bench/README.md.
#
# usage: bench/variants_bench.sh   (SF=..., POOL_SF=..., JOBS=2, REPEAT=3)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

SF="${SF:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
POOL_SF="${POOL_SF:-/usr/share/sounds/sf2/TimGM6mb.sf2}"
JOBS="${JOBS:-2}"
REPEAT="${REPEAT:-3}"
build="${QUAVREL_BENCH_BUILD:-build/bench}"
work="$here/bench/results/variants"
source bench/bench_lib.sh
source bench/benchmark_set.sh || true  # the shared test data is optional

need variants_bench python3 /usr/bin/time ffprobe
need_soundfont variants_bench
[ -f "$POOL_SF" ] || { echo "variants_bench: SoundFont $POOL_SF is missing"; exit 1; }

convert=$(release_convert "$build")

rm -rf "$work"
mkdir -p "$work/midi" "$work/pool" "$work/config"
cp "${files[@]}" "$work/midi/"
ln -s "$POOL_SF" "$work/pool/$(basename "$POOL_SF")"
export XDG_CONFIG_HOME="$work/config"  # the stored settings play no part

# One run into a fresh folder: wall and CPU seconds in $work/one.txt and $work/cpu.txt, peak
# memory (kB) in $work/mem.txt.
run() {
  rm -rf "$work/out" && mkdir -p "$work/out"
  /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$convert" -j "$JOBS" -q --overwrite --format flac \
    --layout slakh --soundfont "$SF" -o "$work/out" "$@" "$work/midi" >/dev/null 2>"$work/stderr.txt" ||
    { echo "failed: $*" >&2; cat "$work/stderr.txt" >&2; exit 1; }
  read -r secs user sys kb <"$work/time.txt"
  echo "$secs" >"$work/one.txt"
  python3 -c "print('%.2f' % ($user + $sys))" >"$work/cpu.txt"
  echo "$kb" >"$work/mem.txt"
}

declare -A best cpu mem
keep_all() {
  keep_best "$1"
  local c kb
  read -r c <"$work/cpu.txt"
  read -r kb <"$work/mem.txt"
  if [ -z "${cpu[$1]:-}" ] || python3 -c "import sys; sys.exit(0 if $c < ${cpu[$1]} else 1)"; then cpu[$1]=$c; fi
  if [ -z "${mem[$1]:-}" ] || [ "$kb" -gt "${mem[$1]}" ]; then mem[$1]=$kb; fi
}

for _ in $(seq "$REPEAT"); do
  # The runs take turns, so a neighbour's burst spreads over both.
  run && keep_all one
  music=$(find "$work/out" -name mix.flac -exec ffprobe -v error -show_entries format=duration -of csv=p=0 {} \; |
    python3 -c "import sys; print('%.1f' % sum(float(x) for x in sys.stdin))")
  run --variants 4 --seed 1 --soundfont-pool "$work/pool" && keep_all four
done
tracks=$(find "$work/out" -name metadata.yaml | wc -l)
mb() { python3 -c "print('%.0f' % ($1 / 1024))"; }
echo "variants: ${#files[@]} pieces, $music s of music per render, $tracks track folders with --variants 4," \
  "SoundFont $(basename "$SF"), pool + $(basename "$POOL_SF"), $(nproc) cores, -j $JOBS"
echo "| run | wall s | CPU s | peak MB |"
echo "|---|---:|---:|---:|"
echo "| --layout slakh | ${best[one]} | ${cpu[one]} | $(mb "${mem[one]}") |"
echo "| --layout slakh --variants 4 (pool of 2) | ${best[four]} | ${cpu[four]} | $(mb "${mem[four]}") |"
echo "time ratio: wall $(ratio "${best[four]}" "${best[one]}"), CPU $(ratio "${cpu[four]}" "${cpu[one]}") (goal <= 4)"
