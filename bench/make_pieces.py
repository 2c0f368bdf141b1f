#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes real-length General MIDI pieces for the batch benchmark.

Each piece is a type-1 Standard MIDI File of about the requested length with eight
melodic parts (piano, bass, strings, lead, guitar, brass, organ, flute) and drums:
chords, arpeggios, sustained pads and a melody, with program changes, volume and pan
controllers and a tempo change half-way - the polyphony of an ordinary GM arrangement.
The pieces are made from a fixed seed, so every run writes the same bytes.

usage: make_pieces.py FOLDER COUNT SECONDS
"""
import os
import random
import struct
import sys

PPQ = 480


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def track(events):
    """events: (tick, bytes) in any order; returns an MTrk chunk."""
    events.sort(key=lambda e: (e[0], e[1][0] & 0xF0 == 0x90))  # note-offs before note-ons at a tick
    data, last = bytearray(), 0
    for tick, msg in events:
        data += vlq(tick - last) + msg
        last = tick
    data += vlq(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + data


def note(events, ch, tick, length, key, vel):
    events.append((tick, bytes([0x90 | ch, key, vel])))
    events.append((tick + length, bytes([0x80 | ch, key, 0])))


def piece(seed, seconds):
    rnd = random.Random(seed)
    bpm = rnd.choice([92, 104, 116, 128])
    beats = int(seconds * bpm / 60)
    bars = beats // 4
    half = bars // 2
    root = rnd.choice([45, 47, 48, 50, 52, 53])
    scale = [0, 2, 4, 5, 7, 9, 11]
    progression = rnd.choice([[0, 5, 3, 4], [0, 3, 4, 4], [0, 5, 1, 4], [5, 3, 0, 4]])

    def degree(d, octave=0):
        return root + 12 * octave + scale[d % 7] + 12 * (d // 7)

    tempo = []
    tempo.append((0, b"\xff\x51\x03" + struct.pack(">I", 60000000 // bpm)[1:]))
    tempo.append((half * 4 * PPQ, b"\xff\x51\x03" + struct.pack(">I", 60000000 // (bpm + 8))[1:]))
    tempo.append((0, b"\xff\x03\x0bbench piece"))

    parts = {  # channel: (program, volume, pan)
        0: (0, 100, 50), 1: (33, 110, 64), 2: (48, 80, 30), 3: (73, 96, 80),
        4: (25, 85, 90), 5: (61, 75, 40), 6: (16, 70, 100), 7: (56, 80, 70), 9: (0, 110, 64),
    }
    tracks = [track(tempo)]
    for ch, (program, volume, pan) in parts.items():
        ev = [(0, bytes([0xC0 | ch, program])), (0, bytes([0xB0 | ch, 7, volume])),
              (0, bytes([0xB0 | ch, 10, pan])), (0, bytes([0xB0 | ch, 91, 40]))]
        for bar in range(bars):
            t0 = bar * 4 * PPQ
            chord = progression[bar % 4]
            if ch == 0:  # piano: chords on every beat
                for beat in range(4):
                    for d in (0, 2, 4):
                        note(ev, ch, t0 + beat * PPQ, PPQ - 20, degree(chord + d, 1), 70 + rnd.randint(0, 20))
            elif ch == 1:  # bass: eighths
                for e in range(8):
                    note(ev, ch, t0 + e * PPQ // 2, PPQ // 2 - 10, degree(chord + (4 if e % 4 == 3 else 0), -1), 95)
            elif ch == 2:  # strings: a pad per bar
                for d in (0, 2, 4, 7):
                    note(ev, ch, t0, 4 * PPQ - 10, degree(chord + d, 1), 60)
            elif ch == 3:  # lead melody
                t = t0
                while t < t0 + 4 * PPQ:
                    length = rnd.choice([PPQ // 2, PPQ // 2, PPQ, PPQ // 4])
                    note(ev, ch, t, length - 10, degree(chord + rnd.choice([0, 1, 2, 4, 5, 7]), 2), 90)
                    t += length
            elif ch == 4:  # guitar: sixteenth arpeggios
                for s in range(16):
                    note(ev, ch, t0 + s * PPQ // 4, PPQ // 4, degree(chord + (0, 2, 4, 7)[s % 4], 1), 65)
            elif ch == 5 and bar % 2 == 1:  # brass stabs
                for beat in (1, 3):
                    for d in (0, 2, 4):
                        note(ev, ch, t0 + beat * PPQ, PPQ // 3, degree(chord + d, 1), 85)
            elif ch == 6 and bar >= half:  # organ in the second half
                for d in (0, 4):
                    note(ev, ch, t0, 4 * PPQ - 10, degree(chord + d, 0), 55)
            elif ch == 7 and bar % 4 == 0:  # trumpet answer phrase
                for i in range(4):
                    note(ev, ch, t0 + (8 + i) * PPQ // 4 * 2, PPQ // 2, degree(chord + 7 - i, 1), 80)
            elif ch == 9:  # drums
                for e in range(8):
                    note(ev, ch, t0 + e * PPQ // 2, 60, 42, 70)  # closed hi-hat
                for beat in (0, 2):
                    note(ev, ch, t0 + beat * PPQ, 60, 36, 110)  # kick
                for beat in (1, 3):
                    note(ev, ch, t0 + beat * PPQ, 60, 38, 105)  # snare
                if bar % 8 == 7:
                    note(ev, ch, t0 + 3 * PPQ, 200, 49, 100)  # crash
        tracks.append(track(ev))
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), PPQ)
    return header + b"".join(tracks), half * 4 * 60 / bpm + (bars - half) * 4 * 60 / (bpm + 8)


def main():
    folder, count, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    os.makedirs(folder, exist_ok=True)
    total = 0.0
    for i in range(count):
        data, length = piece(1000 + i, seconds)
        with open(os.path.join(folder, "piece%02d.mid" % (i + 1)), "wb") as f:
            f.write(data)
        total += length
    print("%.0f" % total)


if __name__ == "__main__":
    main()
