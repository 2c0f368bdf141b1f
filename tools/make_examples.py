#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the example MIDI pieces in examples/ (our own, made here from note lists).

    python3 tools/make_examples.py [OUTPUT_FOLDER]

Four short General MIDI pieces: several instruments, drums, tempo changes, GS SysEx and
one karaoke file with lyrics. Only the Python standard library is used; the output is
the same on every run, so the committed files can be checked against it.
"""
import os
import struct
import sys

PPQN = 480
Q = PPQN          # quarter note
E = PPQN // 2     # eighth
H = 2 * PPQN      # half
DQ = 3 * PPQN // 2

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def n(name):
    """'C4' -> 60, 'F#3' -> 54, 'Bb2' -> 46."""
    pitch = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        pitch += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pitch


def vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


class Track:
    """Events at absolute ticks; serialised sorted by time (note-offs first at a tie)."""

    def __init__(self, name=None):
        self.events = []  # (tick, order, bytes)
        if name:
            self.meta(0, 0x03, name.encode("ascii"))

    def add(self, tick, data, order=1):
        self.events.append((tick, order, len(self.events), bytes(data)))

    def meta(self, tick, kind, data):
        self.add(tick, bytes([0xFF, kind]) + vlq(len(data)) + data, order=0)

    def tempo(self, tick, bpm):
        us = round(60_000_000 / bpm)
        self.meta(tick, 0x51, us.to_bytes(3, "big"))

    def sysex(self, tick, body):
        payload = bytes(body) + b"\xF7"
        self.add(tick, b"\xF0" + vlq(len(payload)) + payload, order=0)

    def program(self, tick, ch, prog):
        self.add(tick, [0xC0 | ch, prog], order=0)

    def control(self, tick, ch, cc, value):
        self.add(tick, [0xB0 | ch, cc, value], order=0)

    def note(self, tick, ch, key, length, vel=90):
        self.add(tick, [0x90 | ch, key, vel], order=2)
        self.add(tick + length, [0x80 | ch, key, 64], order=1)

    def text(self, tick, kind, text):
        self.meta(tick, kind, text.encode("latin-1"))

    def chunk(self, end_tick):
        body = bytearray()
        now = 0
        for tick, _, _, data in sorted(self.events):
            body += vlq(tick - now) + data
            now = tick
        body += vlq(max(0, end_tick - now)) + b"\xFF\x2F\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def midi_file(tracks, end_tick, fmt=1):
    head = b"MThd" + struct.pack(">IHHH", 6, fmt, len(tracks), PPQN)
    return head + b"".join(t.chunk(end_tick) for t in tracks)


def merged(tracks):
    """One format-0 track holding the events of all tracks."""
    one = Track()
    for t in tracks:
        one.events.extend(t.events)
    return one


def chord_notes(root, kind):
    steps = {"maj": (0, 4, 7), "min": (0, 3, 7), "7": (0, 4, 7, 10)}[kind]
    return [root + s for s in steps]


# --- 1. A waltz: piano melody, string chords, bass; slows down at the end ----------------

def spring_waltz():
    bar = 3 * Q
    progression = [("C3", "maj"), ("G2", "7"), ("G2", "7"), ("C3", "maj"),
                   ("F2", "maj"), ("C3", "maj"), ("G2", "7"), ("C3", "maj")] * 2
    melody = ["E5 Q", "G5 Q", "G5 Q", "F5 H", "D5 Q", "D5 Q", "F5 Q", "F5 Q", "E5 H.",
              "A5 Q", "C6 Q", "A5 Q", "G5 Q", "E5 Q", "C5 Q", "D5 Q", "B4 Q", "G4 Q", "C5 H.",
              "G5 Q", "E5 Q", "G5 Q", "F5 H", "A5 Q", "G5 Q", "F5 Q", "D5 Q", "E5 H.",
              "C6 Q", "B5 Q", "A5 Q", "G5 Q", "F5 Q", "D5 Q", "E5 Q", "D5 Q", "B4 Q", "C5 H."]
    conductor = Track("Spring Waltz")
    conductor.meta(0, 0x58, bytes([3, 2, 24, 8]))
    conductor.tempo(0, 132)
    for i, bpm in enumerate((120, 108, 96, 84)):  # ritardando over the last two bars
        conductor.tempo(14 * bar + i * Q * 3 // 2, bpm)
    piano = Track("Piano")
    piano.program(0, 0, 0)
    piano.control(0, 0, 7, 110)
    tick = 0
    lengths = {"Q": Q, "H": H, "H.": 3 * Q}
    for item in melody:
        name, length = item.split()
        piano.note(tick, 0, n(name), lengths[length] - 20, vel=96)
        tick += lengths[length]
    strings = Track("Strings")
    strings.program(0, 1, 48)
    strings.control(0, 1, 7, 80)
    strings.control(0, 1, 91, 70)
    bass = Track("Bass")
    bass.program(0, 2, 32)
    for i, (root, kind) in enumerate(progression):
        start = i * bar
        notes = chord_notes(n(root), kind)
        bass.note(start, 2, notes[0] - 12, Q, vel=100)
        for beat in (1, 2):
            for key in notes[1:]:
                strings.note(start + beat * Q, 1, key + 12, Q - 40, vel=70)
    return midi_file([conductor, piano, strings, bass], 16 * bar + Q)


# --- 2. A groove: drums, bass, electric piano, lead; faster second half ----------------

def night_drive():
    bar = 4 * Q
    conductor = Track("Night Drive")
    conductor.tempo(0, 100)
    conductor.tempo(8 * bar, 112)
    drums = Track("Drums")
    drums.control(0, 9, 91, 40)
    bass = Track("Bass")
    bass.program(0, 1, 33)
    keys = Track("Electric Piano")
    keys.program(0, 2, 4)
    keys.control(0, 2, 10, 40)
    lead = Track("Lead")
    lead.program(0, 3, 81)
    lead.control(0, 3, 7, 85)
    lead.control(0, 3, 10, 88)
    progression = [("E2", "min"), ("C2", "maj"), ("G2", "maj"), ("D2", "maj")] * 4
    riff = ["E5", "G5", "A5", "B5", "A5", "G5", "E5", "D5"]
    for i, (root, kind) in enumerate(progression):
        start = i * bar
        for beat in range(4):
            t = start + beat * Q
            drums.note(t, 9, 36 if beat % 2 == 0 else 38, E, vel=100 if beat % 2 == 0 else 92)
            drums.note(t, 9, 42, E // 2, vel=70)
            drums.note(t + E, 9, 42, E // 2, vel=55)
        if i % 4 == 3:
            drums.note(start + 3 * Q + E, 9, 38, E // 2, vel=80)
            drums.note(start + 3 * Q + 3 * E // 2, 9, 38, E // 2, vel=85)
        root_key = n(root)
        for step, offset in enumerate((0, 0, 12, 0, 7, 0, 12, 10)):
            bass.note(start + step * E, 1, root_key + offset, E - 30, vel=96)
        for key in chord_notes(root_key + 24, kind):
            keys.note(start, 2, key, DQ, vel=72)
            keys.note(start + 2 * Q + E, 2, key, Q, vel=66)
        if i >= 8:
            for step, name in enumerate(riff[(i % 2) * 4:(i % 2) * 4 + 4]):
                lead.note(start + step * Q, 3, n(name), Q - 60, vel=84)
    drums.note(16 * bar, 9, 49, H, vel=100)
    bass.note(16 * bar, 1, n("E2"), H, vel=96)
    return midi_file([conductor, drums, bass, keys, lead], 16 * bar + H)


# --- 3. A karaoke song with its words (.kar) ------------------------------------------

def karaoke_syllables(text):
    """'Twin-kle, twin-kle' -> ['Twin', 'kle, ', 'twin', 'kle,']: a space ends each word."""
    out = []
    for word in text.split(" "):
        parts = word.split("-")
        out += [p + (" " if i == len(parts) - 1 else "") for i, p in enumerate(parts)]
    out[-1] = out[-1].rstrip()
    return out


def little_star():
    lines = [
        ("C4 C4 G4 G4 A4 A4 G4:H", "\\Twin-kle, twin-kle, lit-tle star,"),
        ("F4 F4 E4 E4 D4 D4 C4:H", "/How I won-der what you are!"),
        ("G4 G4 F4 F4 E4 E4 D4:H", "/Up a-bove the world so high,"),
        ("G4 G4 F4 F4 E4 E4 D4:H", "/Like a dia-mond in the sky."),
        ("C4 C4 G4 G4 A4 A4 G4:H", "\\Twin-kle, twin-kle, lit-tle star,"),
        ("F4 F4 E4 E4 D4 D4 C4:H", "/How I won-der what you are!"),
    ]
    conductor = Track("Twinkle Twinkle Little Star")
    conductor.tempo(0, 96)
    words = Track("Words")
    words.text(0, 0x01, "@KMIDI KARAOKE FILE")
    words.text(0, 0x01, "@V0100")
    words.text(0, 0x01, "@LENGL")
    words.text(0, 0x01, "@TTwinkle Twinkle Little Star")
    words.text(0, 0x01, "@TTraditional")
    melody = Track("Melody")
    melody.program(0, 0, 73)
    melody.control(0, 0, 91, 50)
    piano = Track("Piano")
    piano.program(0, 1, 0)
    piano.control(0, 1, 7, 90)
    bass = Track("Bass")
    bass.program(0, 2, 45)
    chords = {"C": ("C3", "maj"), "F": ("F3", "maj"), "G": ("G2", "7")}
    harmony = ["C", "F", "C", "G", "C", "G", "C", "G", "C", "F", "C", "G"] * 2
    start = 2 * 4 * Q  # a two-bar introduction
    for bar in range(2):
        piano.note(bar * 4 * Q, 1, n("C4"), Q, vel=70)
        piano.note(bar * 4 * Q + 2 * Q, 1, n("G3"), Q, vel=64)
    tick = start
    for notes, text in lines:
        syllables = karaoke_syllables(text)
        for i, token in enumerate(notes.split()):
            name, _, length = token.partition(":")
            dur = H if length == "H" else Q
            melody.note(tick, 0, n(name), dur - 30, vel=100)
            words.text(tick, 0x01, syllables[i])
            words.text(tick, 0x05, syllables[i].lstrip("\\/"))
            tick += dur
    end = tick
    for half, name in enumerate(harmony):
        t = start + half * H
        if t >= end:
            break
        root, kind = chords[name]
        keys = chord_notes(n(root), kind)
        bass.note(t, 2, keys[0] - 12, Q, vel=90)
        for k, key in enumerate(keys[:3] + [keys[1] + 12]):
            piano.note(t + k * (E // 2), 1, key, H - k * (E // 2) - 20, vel=62)
    return midi_file([conductor, words, melody, piano, bass], end + Q)


# --- 4. A march with GS set-up: drums on channel 11, slow ending (format 0) -----------

def gs_march():
    bar = 4 * Q
    roland = lambda addr, data: [0x41, 0x10, 0x42, 0x12] + addr + data + [(128 - (sum(addr + data) % 128)) % 128]
    setup = Track()
    setup.text(0, 0x03, "GS March")
    setup.sysex(0, roland([0x40, 0x00, 0x7F], [0x00]))       # GS reset
    setup.sysex(10, roland([0x40, 0x1A, 0x15], [0x01]))      # part 11 plays drums
    setup.tempo(0, 116)
    for i, bpm in enumerate((104, 92, 80)):
        setup.tempo(11 * bar + i * Q, bpm)
    brass = Track()
    brass.program(20, 0, 61)
    brass.control(20, 0, 91, 60)
    horn = Track()
    horn.program(20, 1, 60)
    tuba = Track()
    tuba.program(20, 2, 58)
    drums = Track()
    drums.control(20, 10, 7, 100)
    tune = ["G4 Q", "C5 Q", "E5 Q", "C5 Q", "G5 H", "E5 H", "F5 Q", "E5 Q", "D5 Q", "C5 Q", "D5 H.", "G4 Q",
            "G4 Q", "C5 Q", "E5 Q", "C5 Q", "A5 H", "F5 H", "E5 Q", "D5 Q", "C5 Q", "B4 Q", "C5 H.", "R Q",
            "E5 Q", "E5 Q", "F5 Q", "G5 Q", "A5 H", "G5 H", "F5 Q", "E5 Q", "D5 Q", "C5 Q", "C5 W"]
    lengths = {"Q": Q, "H": H, "H.": 3 * Q, "W": 4 * Q}
    tick = bar
    for item in tune:
        name, length = item.split()
        if name != "R":
            brass.note(tick, 0, n(name), lengths[length] - 40, vel=100)
            horn.note(tick, 1, n(name) - 5 if name[0] in "CF" else n(name) - 3, lengths[length] - 40, vel=80)
        tick += lengths[length]
    bass_line = ["C2", "G2", "C2", "G2", "F2", "C2", "G2", "G2", "C2", "G2", "F2", "C2"]
    for i, root in enumerate(bass_line):
        for beat in (0, 2):
            tuba.note(bar + i * bar + beat * Q, 2, n(root) + (7 if beat else 0), Q, vel=96)
    for i in range(13):
        start = i * bar
        drums.note(start, 10, 36, Q, vel=100)
        drums.note(start + 2 * Q, 10, 36, Q, vel=90)
        for step in range(4):
            drums.note(start + step * Q + E, 10, 38, E // 2, vel=70 + 8 * (step % 2))
        if i == 0:
            for step in range(8):
                drums.note(start + step * E // 2 + 2 * Q, 10, 38, E // 4, vel=60 + 5 * step)
    drums.note(13 * bar, 10, 49, H, vel=110)
    return midi_file([merged([setup, brass, horn, tuba, drums])], 13 * bar + 3 * Q, fmt=0)


EXAMPLES = {
    "spring_waltz.mid": spring_waltz,
    "night_drive.mid": night_drive,
    "little_star.kar": little_star,
    "gs_march.mid": gs_march,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "examples")
    os.makedirs(out, exist_ok=True)
    for name, make in EXAMPLES.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(make())
        print(os.path.join(out, name))


if __name__ == "__main__":
    main()
