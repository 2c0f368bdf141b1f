#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cancel latency: how long quavrel-convert takes to end after SIGTERM on files made of one
# burst of simultaneous events (N note-on/off pairs at tick 0, then one note), signalled
# while the file is being read and while the burst is handed to the synthesiser (once the
# output's temporary exists). Goal: under a second whatever the file.
#
#   bash bench/cancel_bench.sh [SOUNDFONT]
# BUILD=build/test measures an existing build instead of making a release one.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
font="${1:-/usr/share/sounds/sf2/TimGM6mb.sf2}"
build="${BUILD:-build/release}"
if [ ! -x "$build/src/cli/quavrel-convert" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUAVREL_BUILD_TESTS=OFF -DQUAVREL_BUILD_GUI=OFF > /dev/null
  cmake --build "$build" --target quavrel-convert > /dev/null
fi
convert="$here/$build/src/cli/quavrel-convert"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"

# burst PAIRS FILE: a format 0 file, running status, note-offs as velocity 0.
burst() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
pairs, name = int(sys.argv[1]), sys.argv[2]
track = bytearray(b'\x00\xff\x51\x03\x07\xa1\x20\x00\x90')
for i in range(pairs):
    key = 36 + i % 60
    track += bytes([key, 100, 0, key, 0]) + (b'\x00' if i + 1 < pairs else b'')
track += b'\x83\x60\x3c\x64\x83\x60\x3c\x00\x00\xff\x2f\x00'
open(name, 'wb').write(b'MThd' + struct.pack('>IHHH', 6, 0, 1, 480) + b'MTrk' + struct.pack('>I', len(track)) + track)
PY
}

now() { date +%s.%N; }

# run FILE WHEN: WHEN is "reading" (signal 0.5 s after the start) or "burst" (signal once
# the temporary exists); prints the seconds from the signal to the end.
run() {
  local out="$work/out"
  rm -rf "$out" && mkdir -p "$out"
  "$convert" --soundfont "$font" -f wav -o "$out" "$1" > "$work/log.txt" 2>&1 &
  local pid=$!
  if [ "$2" = reading ]; then
    sleep 0.5
  else
    until ls -A "$out" | grep -q '^\.quavrel-'; do sleep 0.02; done
    sleep 0.5
  fi
  local sent
  sent=$(now)
  kill -TERM "$pid"
  local code=0
  wait "$pid" || code=$?
  python3 -c "print('%.2f s (exit %d, %d files left)' % ($(now) - $sent, $code, $(ls -A "$out" | wc -l)))"
}

printf '%-22s %-8s %s\n' "file" "signal" "SIGTERM to the end"
for pairs in 1000000 10000000; do
  burst "$pairs" "$work/burst.mid"
  size=$(du -h "$work/burst.mid" | cut -f1)
  for when in reading burst; do
    printf '%-22s %-8s %s\n' "$pairs pairs ($size)" "$when" "$(run "$work/burst.mid" "$when")"
  done
done
