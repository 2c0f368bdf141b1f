#!/usr/bin/env bash
# Peak memory of reading dense MIDI files of 8 MB and 62 MB (inside the 64 MB cap): the
# densest events (2 bytes each), note events (3 bytes each), and a dense file without
# length, which is refused before its events are stored. Figures in bench/README.md.
#
#   bash bench/parse_memory.sh
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUAVREL_BUILD_BENCH=ON > /dev/null
cmake --build "$build" --target quavrel_parse_memory > /dev/null
probe="$build/bench/quavrel_parse_memory"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
files=()
for size in 8000000 62000000; do
  for kind in program notes empty; do
    f="$work/dense-$((size / 1000000))MB-$kind.mid"
    "$probe" --make "$size" "$kind" "$f"
    files+=("$f")
  done
done
"$probe" "${files[@]}"
