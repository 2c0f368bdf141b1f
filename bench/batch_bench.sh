#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Batch benchmark: a batch of real-length pieces to MP3 (128 kbit/s CBR, 44100 Hz, reverb and
# chorus on), measured side by side in one run on the same files and SoundFont:
#   quavrel-convert -j 2                     against
#   fluidsynth -F to WAV, then lame -b 128   file after file, and two files at a time (xargs -P2),
#                                            also with quavrel's interpolation (interp 7)
#   TiMidity++ -Ow, then lame -b 128         file after file
#   quavrel-convert -j 1                     (scaling on two cores)
# and the peak memory of quavrel-convert -j 2. Prints the figures for bench/README.md.
#
# usage: bench/batch_bench.sh   (SF=..., PIECES=6, PIECE_SECONDS=160 change the batch; REPEAT=3
#                                rounds, the fastest time of each run counts)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

SF="${SF:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
PIECES="${PIECES:-6}"
PIECE_SECONDS="${PIECE_SECONDS:-160}"
REPEAT="${REPEAT:-3}"
build="${QUAVREL_BENCH_BUILD:-build/bench}"
work="$here/bench/results/batch"

source bench/bench_lib.sh
need batch_bench fluidsynth lame timidity python3 /usr/bin/time
need_soundfont batch_bench

convert=$(release_convert "$build")

rm -rf "$work"
mkdir -p "$work/midi" "$work/tmp" "$work/config"
music=$(python3 bench/make_pieces.py "$work/midi" "$PIECES" "$PIECE_SECONDS")
export XDG_CONFIG_HOME="$work/config"  # the stored settings play no part

# Runs the command once after `fresh`; leaves "<seconds> <peak KiB>" in $work/one.txt.
measure() {
  fresh
  /usr/bin/time -f "%e %M" -o "$work/one.txt" "$@" >/dev/null 2>"$work/stderr.txt" ||
    { echo "batch_bench: failed: $*" >&2; cat "$work/stderr.txt" >&2; exit 1; }
}

fresh() { rm -rf "$work/out" "$work/tmp"; mkdir -p "$work/out" "$work/tmp"; }

quavrel() {
  measure "$convert" -j "$1" -q --overwrite --format mp3 --mp3-bitrate 128 --mp3-cbr --mp3-rate same \
    --mp3-mode same --effects --soundfont "$SF" -o "$work/out" "$work/midi"
}

# One file through fluidsynth then lame, as a shell user would.
cat >"$work/fluid_lame.sh" <<SCRIPT
#!/usr/bin/env bash
set -e
name=\$(basename "\$1" .mid)
fluidsynth -ni -q -F "$work/tmp/\$name.wav" -r 44100 "$SF" "\$1" >/dev/null
lame --quiet -b 128 "$work/tmp/\$name.wav" "$work/out/\$name.mp3"
rm -f "$work/tmp/\$name.wav"
SCRIPT
# The same with the synthesiser's best interpolation, as quavrel renders (like for like).
echo "interp 7" >"$work/interp7.cfg"
sed "s|fluidsynth -ni -q|fluidsynth -ni -q -f $work/interp7.cfg|" "$work/fluid_lame.sh" >"$work/fluid7_lame.sh"
cat >"$work/timidity_lame.sh" <<SCRIPT
#!/usr/bin/env bash
set -e
name=\$(basename "\$1" .mid)
timidity -x "soundfont $SF" -s 44100 -Ow -o "$work/tmp/\$name.wav" "\$1" >/dev/null
lame --quiet -b 128 "$work/tmp/\$name.wav" "$work/out/\$name.mp3"
rm -f "$work/tmp/\$name.wav"
SCRIPT
chmod +x "$work/fluid_lame.sh" "$work/fluid7_lame.sh" "$work/timidity_lame.sh"

pipeline() {  # script, parallel files
  measure bash -c "ls '$work'/midi/*.mid | xargs -P $2 -n 1 '$work/$1'"
}

echo "batch: $PIECES pieces, $music s of music, SoundFont $(basename "$SF"), $(nproc) cores"
# The runs take turns, REPEAT rounds, and each keeps its fastest time: a neighbour's burst on a
# shared machine then slows one round of every run alike instead of deciding one figure.
declare -A best peak
runs=(q2 q1 fl1 fl2 f7 tm1)
for _ in $(seq "$REPEAT"); do
  for run in "${runs[@]}"; do
    case $run in
      q2) quavrel 2 ;;
      q1) quavrel 1 ;;
      fl1) pipeline fluid_lame.sh 1 ;;
      fl2) pipeline fluid_lame.sh 2 ;;
      f7) pipeline fluid7_lame.sh 2 ;;
      tm1) pipeline timidity_lame.sh 1 ;;
    esac
    read -r secs kib <"$work/one.txt"
    if [ -z "${best[$run]:-}" ] || python3 -c "import sys; sys.exit(0 if $secs < ${best[$run]} else 1)"; then
      best[$run]=$secs
    fi
    if [ "$kib" -gt "${peak[$run]:-0}" ]; then peak[$run]=$kib; fi
  done
done
q2=${best[q2]} q1=${best[q1]} fl1=${best[fl1]} fl2=${best[fl2]} f7=${best[f7]} tm1=${best[tm1]} q2mem=${peak[q2]}

printf '%-44s %8s %10s %12s\n' "run" "seconds" "realtime" "q -j2 faster"
printf '%-44s %8s %9sx %12s\n' "quavrel-convert -j 2" "$q2" "$(rt "$q2")" "1.00"
printf '%-44s %8s %9sx %11sx\n' "quavrel-convert -j 1" "$q1" "$(rt "$q1")" "$(ratio "$q1" "$q2")"
printf '%-44s %8s %9sx %11sx\n' "fluidsynth -F + lame -b 128, file after file" "$fl1" "$(rt "$fl1")" "$(ratio "$fl1" "$q2")"
printf '%-44s %8s %9sx %11sx\n' "fluidsynth -F + lame -b 128, xargs -P2" "$fl2" "$(rt "$fl2")" "$(ratio "$fl2" "$q2")"
printf '%-44s %8s %9sx %11sx\n' "the same, fluidsynth with interp 7, xargs -P2" "$f7" "$(rt "$f7")" "$(ratio "$f7" "$q2")"
printf '%-44s %8s %9sx %11sx\n' "timidity -Ow + lame -b 128, file after file" "$tm1" "$(rt "$tm1")" "$(ratio "$tm1" "$q2")"
sf_mib=$(( $(stat -c %s "$SF") / 1048576 ))
echo "peak memory, quavrel-convert -j 2: $(( q2mem / 1024 )) MiB (SoundFont $sf_mib MiB; goal <= $(( sf_mib * 13 / 10 + 100 )) MiB)"
