# SPDX-License-Identifier: GPL-3.0-or-later
"""Notes of a MIDI file read independently with mido, as CSV rows:
onset,offset,sound_offset,pitch,channel (seconds from mido's tempo-map arithmetic).
A note ends at its key release (a note-off, or a note-on with velocity 0); its sound ends
there too unless the sustain pedal (controller 64 >= 64) holds it, then at the pedal's release.
A key struck again on its channel releases the earlier note of that key as a note-off would
(the synthesiser does so on one channel): the pedal, when down, holds its sound.
A note still open at the end of the file ends at the file's length."""
import sys

import mido


def main(path):
    now = 0.0
    open_notes = {}   # (channel, key): [note indexes]
    pedal = {}        # channel: pedal down
    held = {}         # channel: [note indexes released under the pedal]
    notes = []
    for msg in mido.MidiFile(path):
        now += msg.time
        if msg.type == 'note_on' and msg.velocity > 0:
            key = (msg.channel, msg.note)
            for n in open_notes.pop(key, []):   # the same key struck again releases the old note
                notes[n][1] = now
                if pedal.get(msg.channel):
                    held.setdefault(msg.channel, []).append(n)
                else:
                    notes[n][2] = now
            open_notes[key] = [len(notes)]
            notes.append([now, None, None, msg.note, msg.channel])
        elif msg.type in ('note_off', 'note_on'):
            for n in open_notes.pop((msg.channel, msg.note), []):
                notes[n][1] = now
                if pedal.get(msg.channel):
                    held.setdefault(msg.channel, []).append(n)
                else:
                    notes[n][2] = now
        elif msg.type == 'control_change' and msg.control == 64:
            pedal[msg.channel] = msg.value >= 64
            if msg.value < 64:
                for n in held.pop(msg.channel, []):
                    if notes[n][2] is None:
                        notes[n][2] = now
    for n in notes:
        n[1] = now if n[1] is None else n[1]
        n[2] = now if n[2] is None else n[2]
        print('%.9f,%.9f,%.9f,%d,%d' % tuple(n))


if __name__ == '__main__':
    main(sys.argv[1])
