# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the benchmark scripts (sourced): tool checks, one timed run, the best of rounds,
# and the ratios the tables print. Expects $work (results folder) and $music (seconds of
# audio) to be set by the script.

# need NAME TOOL...: stops with a message when a tool is missing.
need() {
  local name=$1
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$name: $tool is missing (bash scripts/setup)"; exit 1; }
  done
}

# need_soundfont NAME: stops with a message when the SoundFont $SF is missing.
need_soundfont() {
  [ -f "$SF" ] || { echo "$1: SoundFont $SF is missing"; exit 1; }
}

# release_convert BUILD: builds quavrel-convert in a Release tree at BUILD (no tests, no
# window) and prints its path.
# Fails when the build does (a command substitution does not stop on errors by itself).
release_convert() {
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUAVREL_BUILD_TESTS=OFF -DQUAVREL_BUILD_GUI=OFF >/dev/null &&
    ninja -C "$1" quavrel-convert >/dev/null &&
    echo "$1/src/cli/quavrel-convert"
}

# timed COMMAND...: runs it once; leaves "<seconds>" in $work/one.txt, stops on failure.
timed() {
  /usr/bin/time -f "%e" -o "$work/one.txt" "$@" >/dev/null 2>"$work/stderr.txt" ||
    { echo "failed: $*" >&2; cat "$work/stderr.txt" >&2; exit 1; }
}

# keep_best RUN: keeps the fastest time of RUN in the associative array `best`.
keep_best() {
  local secs
  read -r secs <"$work/one.txt"
  if [ -z "${best[$1]:-}" ] || python3 -c "import sys; sys.exit(0 if $secs < ${best[$1]} else 1)"; then
    best[$1]=$secs
  fi
}

ratio() { python3 -c "print('%.2f' % ($1 / $2))"; }
rt() { python3 -c "print('%.1f' % ($music / $1))"; }
