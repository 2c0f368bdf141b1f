# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks a track folder with independent readers: metadata.yaml by PyYAML, the MIDI files
by mido. Prints one problem per line; prints nothing when the folder is sound.
usage: check_track.py FOLDER SOURCE.mid STEMS"""
import hashlib
import os
import sys

import mido
import yaml

TRACK_FIELDS = ["UUID", "audio_dir", "midi_dir", "normalized", "overall_gain", "stems"]
STEM_FIELDS = ["inst_class", "program_num", "is_drum", "midi_program_name", "plugin_name",
               "audio_rendered", "midi_saved", "integrated_loudness", "audio_file", "midi_file",
               "notes_not_sounded", "voices_stolen", "problems"]
CLASSES = {"Piano", "Chromatic Percussion", "Organ", "Guitar", "Bass", "Strings", "Strings (continued)",
           "Brass", "Reed", "Pipe", "Synth Lead", "Synth Pad", "Synth Effects", "Ethnic", "Percussive",
           "Sound Effects", "Drums"}


def relative_file(folder, path, problems, what):
    if not isinstance(path, str) or os.path.isabs(path) or ".." in path.split("/"):
        problems.append("%s is not a relative path: %r" % (what, path))
    elif not os.path.isfile(os.path.join(folder, path)):
        problems.append("%s does not exist: %s" % (what, path))


def main(folder, source, stems):
    problems = []
    meta = yaml.safe_load(open(os.path.join(folder, "metadata.yaml"), encoding="utf-8"))
    for field in TRACK_FIELDS:
        if field not in meta:
            problems.append("track field missing: " + field)
    digest = hashlib.sha256(open(source, "rb").read()).hexdigest()
    if meta.get("UUID") != digest[:32]:
        problems.append("UUID %r is not the source's digest" % meta.get("UUID"))
    relative_file(folder, meta.get("mix"), problems, "mix")
    relative_file(folder, meta.get("all_src"), problems, "all_src")
    if len(meta.get("stems", {})) != int(stems):
        problems.append("%d stems, expected %s" % (len(meta.get("stems", {})), stems))
    rendered = meta.get("duration_seconds", 0)
    for key, stem in meta.get("stems", {}).items():
        for field in STEM_FIELDS:
            if field not in stem:
                problems.append("%s: field missing: %s" % (key, field))
        if stem.get("inst_class") not in CLASSES:
            problems.append("%s: inst_class %r" % (key, stem.get("inst_class")))
        if stem.get("audio_file") != "%s/%s.wav" % (meta["audio_dir"], key):
            problems.append("%s: audio_file %r" % (key, stem.get("audio_file")))
        relative_file(folder, stem.get("audio_file"), problems, key + " audio")
        relative_file(folder, stem.get("midi_file"), problems, key + " MIDI")
        if not stem.get("midi_saved") or not stem.get("audio_rendered"):
            problems.append("%s: not saved or not rendered" % key)
        # The test pieces sound whole (a program the test font lacks plays another preset, and
        # is named among the stem's problems).
        if stem.get("notes_not_sounded") != 0 or stem.get("voices_stolen") != 0 or \
                any(not isinstance(p, str) or "missing preset" not in p for p in stem.get("problems", [None])):
            problems.append("%s: audit %r %r %r" % (key, stem.get("notes_not_sounded"), stem.get("voices_stolen"),
                                                   stem.get("problems")))
        if "/" in stem.get("plugin_name", "/"):
            problems.append("%s: plugin_name holds a path: %r" % (key, stem.get("plugin_name")))
        midi = mido.MidiFile(os.path.join(folder, stem["midi_file"]))
        notes = sum(1 for track in midi.tracks for m in track if m.type == "note_on" and m.velocity > 0)
        if notes == 0:
            problems.append("%s: its MIDI file plays no note" % key)
        # Every MIDI file lasts as long as the rendering (its events fall on the rendered frames).
        if abs(midi.length - rendered) > 1.0 / meta["sample_rate"]:
            problems.append("%s: MIDI length %f, rendered %f" % (key, midi.length, rendered))
    whole = mido.MidiFile(os.path.join(folder, "all_src.mid"))
    # Every note of the rendering is in all_src.mid, in notes.csv and in exactly one stem's MIDI file.
    def notes_of(midi):
        return sum(1 for track in midi.tracks for m in track if m.type == "note_on" and m.velocity > 0)
    in_stems = sum(notes_of(mido.MidiFile(os.path.join(folder, s["midi_file"])))
                   for s in meta.get("stems", {}).values() if s.get("midi_file"))
    labels = len(open(os.path.join(folder, "notes.csv")).read().splitlines()) - 1
    if not notes_of(whole) == in_stems == labels:
        problems.append("notes: all_src.mid %d, stems %d, notes.csv %d" % (notes_of(whole), in_stems, labels))
    if abs(whole.length - rendered) > 1.0 / meta["sample_rate"]:
        problems.append("all_src.mid length %f, rendered %f" % (whole.length, rendered))
    print("\n".join(problems))


if __name__ == "__main__":
    main(*sys.argv[1:])
