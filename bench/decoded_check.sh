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
printf '| %-6s | %14s | %12s | %6s |\n' format "conversion CPU" "check CPU" share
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
  check=$("$build/bench/quavrel_decoded_check" "$ROUNDS" "$work"/out/* | awk '/^total/{print $2}')
  printf '| %-6s | %12.2f s | %10.3f s | %5.1f%% |\n' "$format" "${best[conversion]}" "$check" \
    "$(python3 -c "print(100 * $check / ${best[conversion]})")"
  unset best
done
