#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak memory of reading dense MIDI files of 8 MB and 62 MB (inside the 64 MB cap): the
# densest events (2 bytes each), note events (3 bytes each), a dense file without length,
# which is refused before its events are stored, the densest events in the most tracks a
# file can declare (65535), and files of nothing but empty lyric events or tempo events.
# Figures in bench/README.md.
#
#   bash bench/parse_memory.sh
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
mkdir -p bench/results
probe=bench/results/parse_memory
# Only the reader is needed: compiled on its own, optimised as a release build is.
g++ -std=c++20 -O2 -DNDEBUG -Isrc bench/parse_memory.cpp src/platform/synth/smf_parser.cpp \
  src/platform/synth/chunk_cursor.cpp src/platform/synth/tempo_map.cpp src/platform/synth/midi_metadata.cpp \
  src/platform/synth/midi_text.cpp src/platform/files/regular_file.cpp -o "$probe"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
files=()
for size in 8000000 62000000; do
  for kind in program notes empty tracks lyrics tempo; do
    f="$work/dense-$((size / 1000000))MB-$kind.mid"
    "$probe" --make "$size" "$kind" "$f"
    files+=("$f")
  done
done
"$probe" "${files[@]}"
