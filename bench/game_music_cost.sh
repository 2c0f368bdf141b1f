#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Loop detection and RMID reading against the reader alone, 100 files. Figures in
# bench/README.md ("Game music").
#
#   bash bench/game_music_cost.sh
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
mkdir -p bench/results
probe=bench/results/game_music_cost
# Only the reader and the loop finder are needed: compiled on their own, optimised.
g++ -std=c++20 -O2 -DNDEBUG -Isrc bench/game_music_cost.cpp src/platform/synth/smf_parser.cpp \
  src/platform/synth/chunk_cursor.cpp src/platform/synth/tempo_map.cpp src/platform/synth/midi_metadata.cpp \
  src/platform/synth/midi_text.cpp src/platform/files/regular_file.cpp src/engine/loops/song_loop.cpp -o "$probe"
"$probe"
