#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# APE benchmark: sizes per level against flac -5 / -8 and encoding speed per level on one
# core, on rendered music (a MIDI piece generated here, rendered by fluidsynth with the GM
# SoundFont). Every .ape file is checked bit-exact with ffmpeg before its figures count.
#   bench/ape_bench.sh [seconds-of-music] [repeats]
# Results go to bench/results/ape/ (ignored by git); copy the table into bench/README.md.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-120}"
repeats="${2:-3}"
out="$here/bench/results/ape"
build="$here/build/bench"
sf2=/usr/share/sounds/sf2/FluidR3_GM.sf2
mkdir -p "$out"

for tool in fluidsynth flac ffmpeg python3 taskset cmake ninja; do
  command -v "$tool" >/dev/null || { echo "ape_bench: $tool is missing (bash scripts/setup)"; exit 1; }
done
[ -f "$sf2" ] || { echo "ape_bench: $sf2 is missing (package fluid-soundfont-gm)"; exit 1; }

# Optimised build of the compressor's command-line front.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUAVREL_SANITIZE=OFF \
  -DQUAVREL_BUILD_GUI=OFF -DQUAVREL_BUILD_TESTS=ON >/dev/null
ninja -C "$build" ape_encode >/dev/null
encoder="$build/tests/ape/ape_encode"

# A deterministic multi-track piece: piano arpeggios, strings pad, bass, melody, drums.
python3 - "$out/piece.mid" "$seconds" <<'PY'
import random, struct, sys
path, seconds = sys.argv[1], float(sys.argv[2])
random.seed(2024)
tpq, bpm = 480, 108
beats = int(seconds * bpm / 60)
def vlq(v):
    b = [v & 0x7F]
    while v > 0x7F:
        v >>= 7
        b.insert(0, (v & 0x7F) | 0x80)
    return bytes(b)
def track(events):
    events.sort(key=lambda e: (e[0], e[1]))
    data, now = bytearray(), 0
    for t, _, msg in events:
        data += vlq(t - now) + bytes(msg)
        now = t
    data += vlq(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + data
def note(ev, ch, t, dur, key, vel):
    ev.append((t, 1, [0x90 | ch, key, vel]))
    ev.append((t + dur, 0, [0x80 | ch, key, 0]))
chords = [[57, 60, 64], [53, 57, 60], [48, 52, 55], [55, 59, 62]]  # Am F C G
tempo = [(0, 0, [0xFF, 0x51, 0x03] + list((60000000 // bpm).to_bytes(3, "big")))]
piano, strings, bass, lead, drums = [], [], [], [], []
for ch, prog, ev in [(0, 0, piano), (1, 48, strings), (2, 33, bass), (3, 73, lead)]:
    ev.append((0, 0, [0xC0 | ch, prog]))
    ev.append((0, 0, [0xB0 | ch, 91, 40]))
melody = 69
for bar in range(beats // 4):
    t0 = bar * 4 * tpq
    chord = chords[bar % 4]
    for i in range(8):  # eighth-note arpeggio
        note(piano, 0, t0 + i * tpq // 2, tpq // 2, chord[i % 3] + 12 * (i // 3 % 2), 70 + random.randint(-10, 10))
    for k in chord:
        note(strings, 1, t0, 4 * tpq - 10, k - 12, 50)
    for b in range(4):
        note(bass, 2, t0 + b * tpq, tpq - 30, chord[0] - 24 + (7 if b == 2 else 0), 90)
    if bar >= 4:
        t = t0
        while t < t0 + 4 * tpq:
            d = random.choice([tpq // 2, tpq, tpq, 3 * tpq // 2])
            melody = min(84, max(64, melody + random.choice([-4, -3, -2, 0, 2, 3, 4])))
            note(lead, 3, t, d - 20, melody, 85)
            t += d
    for b in range(8):
        t = t0 + b * tpq // 2
        note(drums, 9, t, 60, 42, 60)
        if b % 4 == 0: note(drums, 9, t, 60, 36, 100)
        if b % 4 == 2: note(drums, 9, t, 60, 38, 90)
tracks = [tempo, piano, strings, bass, lead, drums]
with open(path, "wb") as f:
    f.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), tpq))
    for ev in tracks:
        f.write(track(ev))
PY

raw="$out/piece.raw"
fluidsynth -q -n -i -F "$raw" -r 44100 -O s16 -T raw "$sf2" "$out/piece.mid" >/dev/null 2>&1
bytes=$(stat -c %s "$raw")
duration=$(python3 -c "print($bytes / 176400)")
expected=$(md5sum < "$raw" | cut -d' ' -f1)

# Best of $repeats runs on one core, as "wall-seconds cpu-seconds". For ape_encode the time
# covers the compressor only (not reading the input); flac is timed as a whole process.
best_time() {
  local best="" t
  for _ in $(seq "$repeats"); do
    t=$("$@")
    best=$(python3 -c "a='$t'.split(); b='${best:-$t}'.split(); print(min(float(a[0]), float(b[0])), min(float(a[1]), float(b[1])))")
  done
  echo "$best"
}
run_timed() {
  python3 -c '
import resource, subprocess, sys, time
start = time.time()
subprocess.run(sys.argv[1:], check=True)
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(time.time() - start, usage.ru_utime + usage.ru_stime)' "$@"
}
row() {  # name size wall cpu
  python3 -c "
name, size, wall, cpu = '$1', $2, $3, $4
print(f'| {name:<10} | {size:>10} | {100 * size / $bytes:6.2f}% | {$duration / cpu:9.1f}x | {$duration / wall:9.1f}x |')"
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "input: $(python3 -c "print(f'{$duration:.1f}')") s of 44100 Hz stereo, $bytes bytes of PCM"
echo "| encoder    |      bytes |   ratio | x realtime (CPU) | x realtime (wall) |"
echo "|------------|-----------:|--------:|-----------------:|------------------:|"
for level in 1000 2000 3000 4000 5000; do
  file="$out/piece-$level.ape"
  read -r wall cpu < <(best_time taskset -c 0 "$encoder" --time 44100 2 "$level" "$raw" "$file")
  got=$(ffmpeg -nostdin -v error -xerror -err_detect crccheck+explode -i "$file" -f s16le - | md5sum | cut -d' ' -f1)
  [ "$got" = "$expected" ] || { echo "ape_bench: level $level does not decode to the input"; exit 1; }
  row "ape $level" "$(stat -c %s "$file")" "$wall" "$cpu"
done
for preset in 5 8; do
  file="$out/piece-$preset.flac"
  read -r wall cpu < <(best_time run_timed taskset -c 0 flac -s -f --force-raw-format --endian=little \
    --sign=signed --channels=2 --bps=16 --sample-rate=44100 "-$preset" -o "$file" "$raw")
  row "flac -$preset" "$(stat -c %s "$file")" "$wall" "$cpu"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
