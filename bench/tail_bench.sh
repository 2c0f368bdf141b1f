#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tail benchmark: how long the cores wait at the end of a batch. Ten pieces of 40 to 240 s
# (written by make_pieces.py, the longest last in list order, the worst case for taking
# files in list order) to MP3 128 kbit/s CBR with reverb and chorus, `-j N` on N cores
# (taskset), FluidR3_GM. For each run: the wall time and the idle core-seconds at the end
# (bench/tail_probe.py: the time between each core's last file and the batch's end).
# With BASE=<commit> the same runs of that commit's build go beside (list order); NEW_OPTS
# are options for this build only (NEW_OPTS="--interpolation 7" renders as a build from
# before that setting did).
#
# usage: bench/tail_bench.sh   (SF=..., CORES="0-3" the cores to run on, REPEAT=3 rounds,
#                               BASE=<commit>, NEW_OPTS=...; the fastest round of each run counts)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

SF="${SF:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
CORES="${CORES:-0-3}"
REPEAT="${REPEAT:-3}"
build="${QUAVREL_BENCH_BUILD:-build/bench}"
work="$here/bench/results/tail"

source bench/bench_lib.sh
need tail_bench taskset python3
need_soundfont tail_bench
n=$(taskset -c "$CORES" nproc)

convert=$(release_convert "$build")
base_convert=""
if [ -n "${BASE:-}" ]; then
  rm -rf "$work/base-src"
  mkdir -p "$work/base-src"
  git archive "$BASE" | tar -x -C "$work/base-src"
  base_convert=$(cd "$work/base-src" && release_convert build)
  base_convert="$work/base-src/$base_convert"
fi

rm -rf "$work/midi" "$work/config"
mkdir -p "$work/midi" "$work/config"
export XDG_CONFIG_HOME="$work/config"  # the stored settings play no part
music=0
i=0
for seconds in 40 50 60 70 80 90 100 120 150 240; do
  i=$((i + 1))
  rm -rf "$work/one"
  s=$(python3 bench/make_pieces.py "$work/one" 1 "$seconds")
  mv "$work/one/piece01.mid" "$work/midi/$(printf 'piece%02d.mid' "$i")"
  music=$((music + s))
done

run() {  # converter [options]
  rm -rf "$work/out"
  mkdir -p "$work/out"
  local convert=$1
  shift
  taskset -c "$CORES" python3 bench/tail_probe.py "$n" "$work/report.jsonl" -- \
    "$convert" "$@" -j "$n" -q --overwrite --format mp3 --mp3-bitrate 128 --mp3-cbr --mp3-rate same --mp3-mode same \
    --effects --soundfont "$SF" --report "$work/report.jsonl" -o "$work/out" "$work/midi" >"$work/one.txt"
}

echo "tail: 10 pieces, $music s of music, -j $n on cores $CORES, load $(cut -d' ' -f1-3 /proc/loadavg)"
declare -A best tail
for _ in $(seq "$REPEAT"); do
  for which in new ${base_convert:+base}; do
    # shellcheck disable=SC2086
    if [ "$which" = new ]; then run "$convert" ${NEW_OPTS:-}; else run "$base_convert"; fi
    read -r secs idle share <"$work/one.txt"
    if [ -z "${best[$which]:-}" ] || python3 -c "import sys; sys.exit(0 if $secs < ${best[$which]} else 1)"; then
      best[$which]=$secs
      tail[$which]="$idle $share"
    fi
  done
done
printf '%-34s %8s %22s\n' "run" "seconds" "idle core-s at the end"
printf '%-34s %8s %14s (%s)\n' "costliest first (this build)" "${best[new]}" ${tail[new]}
[ -n "$base_convert" ] &&
  printf '%-34s %8s %14s (%s)\n' "list order ($BASE)" "${best[base]}" ${tail[base]}
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
