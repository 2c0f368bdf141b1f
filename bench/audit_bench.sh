#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The note audit's cost: the benchmark set (bench/benchmark_set.sh) and PIECES generated GM
# arrangements of PIECE_SECONDS each (bench/make_pieces.py) to FLAC with stems by
# instrument and note labels, with the audit (the default) and without it (--no-audit).
# CPU time (user + system) of the whole run, one file after the other (-j 1), the two
# runs taking turns for REPEAT rounds, the least of each counting. Goal: the audit costs at
# most 5 % over the same stems run without it. Prints the figures for bench/README.md.
#
# usage: bench/audit_bench.sh   (SF=..., REPEAT=5, PIECES=4, PIECE_SECONDS=60)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

SF="${SF:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
REPEAT="${REPEAT:-5}"
PIECES="${PIECES:-4}"
PIECE_SECONDS="${PIECE_SECONDS:-60}"
build="${QUAVREL_BENCH_BUILD:-build/bench}"
work="$here/bench/results/audit"
source bench/bench_lib.sh
source bench/benchmark_set.sh || true  # its last look for the shared data may be false

need audit_bench python3 /usr/bin/time
need_soundfont audit_bench
convert=$(release_convert "$build")

rm -rf "$work"
mkdir -p "$work/config" "$work/midi"
python3 bench/make_pieces.py "$work/midi" "$PIECES" "$PIECE_SECONDS" >/dev/null
files+=("$work"/midi/*.mid)
export XDG_CONFIG_HOME="$work/config"  # the stored settings play no part

# On a shared machine the CPU time of one run swings by several percent; the instructions
# the program executes (perf, where it may count them) do not, and are counted beside it.
counting=0
if command -v perf >/dev/null && perf stat -x, -e instructions:u true 2>&1 | grep -q "^[0-9][0-9]*,"; then counting=1; fi

# One run into a fresh folder; CPU seconds in $work/one.txt, instructions in $work/ins.txt.
run() {
  rm -rf "$work/out" && mkdir -p "$work/out"
  local count=()
  [ "$counting" = 1 ] && count=(perf stat -x, -e instructions:u -o "$work/perf.txt" --)
  /usr/bin/time -f "%U %S %M" -o "$work/time.txt" "${count[@]}" "$convert" -j 1 -q --overwrite --format flac \
    --flac-level 5 --soundfont "$SF" --stems instrument --labels -o "$work/out" "$@" "${files[@]}" \
    >/dev/null 2>"$work/stderr.txt" || { echo "failed: $*" >&2; cat "$work/stderr.txt" >&2; exit 1; }
  python3 -c "import sys; u, s, _ = open(sys.argv[1]).read().split(); print('%.2f' % (float(u) + float(s)))" \
    "$work/time.txt" >"$work/one.txt"
  cut -d' ' -f3 "$work/time.txt" >"$work/mem.txt"
  if [ "$counting" = 1 ]; then grep instructions "$work/perf.txt" | cut -d, -f1 >"$work/ins.txt"; else echo 0 >"$work/ins.txt"; fi
}

declare -A best ins mem
# keep_least ARRAY RUN FILE: the least whole number read from FILE, kept as ARRAY[RUN].
keep_least() {
  local -n kept=$1
  local n
  read -r n <"$3"
  if [ -z "${kept[$2]:-}" ] || [ "$n" -lt "${kept[$2]}" ]; then kept[$2]=$n; fi
}
for _ in $(seq "$REPEAT"); do
  run --no-audit && keep_best plain && keep_least ins plain "$work/ins.txt" && keep_least mem plain "$work/mem.txt"
  run --audit && keep_best audit && keep_least ins audit "$work/ins.txt" && keep_least mem audit "$work/mem.txt"
done
music=$(python3 - "$work/out" <<'PY'
import json, pathlib, sys
print('%.1f' % sum(json.load(open(m))["rendered_length_seconds"] for m in pathlib.Path(sys.argv[1]).glob("*.stems/manifest.json")))
PY
)
notes=$(cat "$work/out"/*.stems/notes.csv | grep -vc '^onset' || true)
echo "audit: ${#files[@]} files, $music s of music, $notes notes, SoundFont $(basename "$SF"), $(nproc) cores, -j 1, best of $REPEAT rounds"
billions() { [ "$counting" = 1 ] && python3 -c "print('%.2f' % ($1 / 1e9))" || echo "-"; }
mb() { python3 -c "print('%.0f' % ($1 / 1024))"; }
echo "| run | CPU s | instructions (10^9) | peak MB |"
echo "|---|---:|---:|---:|"
echo "| FLAC --stems instrument --labels --no-audit | ${best[plain]} | $(billions "${ins[plain]}") | $(mb "${mem[plain]}") |"
echo "| FLAC --stems instrument --labels (audit) | ${best[audit]} | $(billions "${ins[audit]}") | $(mb "${mem[audit]}") |"
echo "audit cost: CPU time $(python3 -c "print('%+.1f %%' % ((${best[audit]} / ${best[plain]} - 1) * 100))")," \
  "instructions $( [ "$counting" = 1 ] && python3 -c "print('%+.2f %%' % ((${ins[audit]} / ${ins[plain]} - 1) * 100))" || echo "not counted")" \
  "(goal <= +5 %)"
