#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the check of a lossy output (decoding it once written, measuring its loudness and
# true peak) costs beside the whole conversion, per format, in CPU time.
#
#   bash bench/decoded_check.sh   (SF=..., PIECES=3, PIECE_SECONDS=120, ROUNDS=3 change the set)
#
# Builds quavrel-convert and quavrel_decoded_check in a Release tree (build/release;
# QUAVREL_BENCH_BUILD names another tree), writes the batch benchmark's pieces
# (bench/make_pieces.py, fixed seed), converts them to each lossy format (-j 1, the CPU time
# of the whole run, best of ROUNDS) and then times the check alone on the outputs.
#
# BASELINE=path/to/quavrel_decoded_check (built from another commit, not rebuilt here) times
# that program's check too, on the same outputs, the two taking turns round by round so that
# the machine's load falls on both alike; the table then gains its column and share.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${QUAVREL_BENCH_BUILD:-$root/build/release}
SF="${SF:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
PIECES="${PIECES:-3}"
PIECE_SECONDS="${PIECE_SECONDS:-120}"
ROUNDS="${ROUNDS:-3}"
FORMATS="${FORMATS:-mp3 ogg opus m4a wma amr}"

# shellcheck source=bench/bench_lib.sh
. "$root/bench/bench_lib.sh"
need decoded_check python3 /usr/bin/time
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DQUAVREL_BUILD_BENCH=ON >/dev/null
else
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUAVREL_BUILD_BENCH=ON \
    -DQUAVREL_BUILD_TESTS=OFF -DQUAVREL_BUILD_GUI=OFF >/dev/null
fi
ninja -C "$build" quavrel-convert quavrel_decoded_check >/dev/null
convert=$build/src/cli/quavrel-convert

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/midi"
music=$(python3 "$root/bench/make_pieces.py" "$work/midi" "$PIECES" "$PIECE_SECONDS")
echo "decoded check: $PIECES pieces, $music s of music, SoundFont $(basename "$SF"), best of $ROUNDS"
BASELINE="${BASELINE:-}"
if [ -n "$BASELINE" ]; then
  [ -x "$BASELINE" ] || { echo "decoded check: $BASELINE is not a program"; exit 1; }
  printf '| %-6s | %14s | %14s | %14s | %12s | %6s |\n' format "conversion CPU" \
    "baseline check" "baseline share" "check CPU" share
else
  printf '| %-6s | %14s | %12s | %6s |\n' format "conversion CPU" "check CPU" share
fi
# One check of every output by PROGRAM: its total CPU seconds.
check_once() { "$1" 1 "$work"/out/* | awk '/^total/{print $2}'; }
for format in $FORMATS; do
  declare -A best=()
  for _ in $(seq "$ROUNDS"); do
    rm -rf "$work/out" && mkdir -p "$work/out"
    /usr/bin/time -f "%U %S" -o "$work/one.txt" "$convert" --soundfont "$SF" --format "$format" -j 1 \
      -o "$work/out" "$work"/midi/*.mid >/dev/null 2>"$work/stderr.txt" ||
      { cat "$work/stderr.txt" >&2; exit 1; }
    python3 -c "import sys; u,s=open('$work/one.txt').read().split()[-2:]; print(float(u)+float(s))" >"$work/cpu.txt"
    cp "$work/cpu.txt" "$work/one.txt"
    keep_best conversion
  done
  share() { python3 -c "print(100 * $1 / ${best[conversion]})"; }
  if [ -n "$BASELINE" ]; then
    check=1e9 baseline=1e9
    for round in $(seq "$ROUNDS"); do
      # Turns: the baseline first in odd rounds, this build first in even ones.
      if [ $((round % 2)) -eq 1 ]; then b=$(check_once "$BASELINE"); c=$(check_once "$build/bench/quavrel_decoded_check")
      else c=$(check_once "$build/bench/quavrel_decoded_check"); b=$(check_once "$BASELINE"); fi
      check=$(python3 -c "print(min($check, $c))") baseline=$(python3 -c "print(min($baseline, $b))")
    done
    printf '| %-6s | %12.2f s | %12.3f s | %13.1f%% | %10.3f s | %5.1f%% |\n' "$format" \
      "${best[conversion]}" "$baseline" "$(share "$baseline")" "$check" "$(share "$check")"
  else
    check=$("$build/bench/quavrel_decoded_check" "$ROUNDS" "$work"/out/* | awk '/^total/{print $2}')
    printf '| %-6s | %12.2f s | %10.3f s | %5.1f%% |\n' "$format" "${best[conversion]}" "$check" "$(share "$check")"
  fi
  unset best
done
