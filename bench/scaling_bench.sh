#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Scaling benchmark: `quavrel-convert -j N` against the usual way of using N cores,
# `xargs -P N` running fluidsynth -F to WAV then lame -b 128 per file, for N = 1, 2, 4 and the
# machine's cores. Every run of one N is confined to the same N cores (taskset) and converts
# the same files (PIECES pieces of about PIECE_SECONDS s written by make_pieces.py) to MP3
# 128 kbit/s CBR, 44100 Hz, reverb and chorus on, FluidR3_GM, each side with its defaults
# (fluidsynth at its default interpolation). The runs of one N take turns for REPEAT rounds,
# the order rotating each round, and each keeps its fastest time; peak memory is the whole
# process tree's (bench/tree_memory.py), the largest of the rounds.
#
# usage: bench/scaling_bench.sh   (SF=..., PIECES=10, PIECE_SECONDS=92, REPEAT=3,
#                                  COUNTS="1 2 4 <cores>", LAST_CORE=<cores - 1>: the runs of
#                                  N use the cores LAST_CORE-N+1 .. LAST_CORE)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

SF="${SF:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
PIECES="${PIECES:-10}"
PIECE_SECONDS="${PIECE_SECONDS:-92}"
REPEAT="${REPEAT:-3}"
cores=$(nproc --all)
COUNTS="${COUNTS:-1 2 4 $cores}"
LAST_CORE="${LAST_CORE:-$((cores - 1))}"
build="${QUAVREL_BENCH_BUILD:-build/bench}"
work="$here/bench/results/scaling"

source bench/bench_lib.sh
need scaling_bench fluidsynth lame taskset python3
need_soundfont scaling_bench

convert=$(release_convert "$build")

rm -rf "$work"
mkdir -p "$work/midi" "$work/tmp" "$work/config"
music=$(python3 bench/make_pieces.py "$work/midi" "$PIECES" "$PIECE_SECONDS")
export XDG_CONFIG_HOME="$work/config"  # the stored settings play no part

cat >"$work/fluid_lame.sh" <<SCRIPT
#!/usr/bin/env bash
set -e
name=\$(basename "\$1" .mid)
fluidsynth -ni -q -F "$work/tmp/\$name.wav" -r 44100 "$SF" "\$1" >/dev/null
lame --quiet -b 128 "$work/tmp/\$name.wav" "$work/out/\$name.mp3"
rm -f "$work/tmp/\$name.wav"
SCRIPT
chmod +x "$work/fluid_lame.sh"

run() {  # ours|peer N cores
  rm -rf "$work/out" "$work/tmp"
  mkdir -p "$work/out" "$work/tmp"
  if [ "$1" = ours ]; then
    taskset -c "$3" python3 bench/tree_memory.py "$convert" -j "$2" -q --overwrite --format mp3 --mp3-bitrate 128 \
      --mp3-cbr --mp3-rate same --mp3-mode same --effects --soundfont "$SF" -o "$work/out" "$work/midi"
  else
    taskset -c "$3" python3 bench/tree_memory.py bash -c "ls '$work'/midi/*.mid | xargs -P $2 -n 1 '$work/fluid_lame.sh'"
  fi >"$work/one.txt"
}

echo "scaling: $PIECES pieces, $music s of music, SoundFont $(basename "$SF"), $cores cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '| N | cores | quavrel -j N s | xargs -P N s | ratio | quavrel MiB | peer MiB | memory ratio |\n|---:|---|---:|---:|---:|---:|---:|---:|\n'
for n in $COUNTS; do
  set_cores="$((LAST_CORE - n + 1))-$LAST_CORE"
  declare -A best=() peak=()
  for round in $(seq "$REPEAT"); do
    order=(ours peer)
    [ $((round % 2)) -eq 0 ] && order=(peer ours)
    for side in "${order[@]}"; do
      run "$side" "$n" "$set_cores"
      read -r secs mib <"$work/one.txt"
      if [ -z "${best[$side]:-}" ] || python3 -c "import sys; sys.exit(0 if $secs < ${best[$side]} else 1)"; then
        best[$side]=$secs
      fi
      if [ -z "${peak[$side]:-}" ] || [ "$mib" -gt "${peak[$side]}" ]; then peak[$side]=$mib; fi
    done
  done
  printf '| %s | %s | %s | %s | %sx | %s | %s | %s |\n' "$n" "$set_cores" "${best[ours]}" "${best[peer]}" \
    "$(ratio "${best[peer]}" "${best[ours]}")" "${peak[ours]}" "${peak[peer]}" "$(ratio "${peak[ours]}" "${peak[peer]}")"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
