#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Incremental-run benchmark: `quavrel-convert --update` over a collection whose outputs are all
# current, so that nothing is rendered and the run is pure bookkeeping (finding the files,
# their output paths and the three modification times each). Goal: 1,000 files within 2 s.
#
# usage: bench/update_bench.sh   (FILES=1000, SF=... the SoundFont, REPEAT=5 rounds: the
#                                 fastest counts; the first conversion of the collection is
#                                 made once and not timed)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
source bench/bench_lib.sh

SF="${SF:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
FILES="${FILES:-1000}"
REPEAT="${REPEAT:-5}"
build="${QUAVREL_BENCH_BUILD:-build/bench}"
work="$here/bench/results/update"

for tool in python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "update_bench: $tool is missing (bash scripts/setup)"; exit 1; }
done
need_soundfont update_bench

convert=$(release_convert "$build")

rm -rf "$work"
mkdir -p "$work/midi" "$work/out" "$work/config"
export XDG_CONFIG_HOME="$work/config"  # the stored settings play no part
# Short pieces (4 s) in 10 folders of 100: the conversion that makes the outputs stays quick.
for d in $(seq 0 9); do
  python3 bench/make_pieces.py "$work/midi/set$d" $((FILES / 10)) 4 >/dev/null
done
run() { "$convert" -r -k -q -f mp3 --soundfont "$SF" -o "$work/out" "$@" "$work/midi"; }
run --overwrite
made=$(find "$work/out" -name '*.mp3' | wc -l)

best=""
for _ in $(seq "$REPEAT"); do
  /usr/bin/time -f "%e %M" -o "$work/one.txt" "$convert" -r -k -f mp3 --update --soundfont "$SF" \
    -o "$work/out" "$work/midi" >"$work/stdout.txt"
  read -r secs kib <"$work/one.txt"
  if [ -z "$best" ] || python3 -c "import sys; sys.exit(0 if $secs < $best else 1)"; then best=$secs; fi
done
grep -q "$made of $made converted ($made up to date)" "$work/stdout.txt" ||
  { echo "update_bench: not every file was up to date:" >&2; tail -3 "$work/stdout.txt" >&2; exit 1; }
echo "update: $made files already converted, SoundFont $(basename "$SF"), $(nproc) cores"
echo "quavrel-convert --update: $best s (fastest of $REPEAT), peak $((kib / 1024)) MiB; goal <= 2 s"
