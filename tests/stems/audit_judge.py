# SPDX-License-Identifier: GPL-3.0-or-later
# Judges a stem folder's note audit with the standard library only: notes.csv by the csv
# module, manifest.json by json. Usage: audit_judge.py CASE FOLDER. Prints what is wrong
# (one line each) and exits 1 when anything is. REPORT, the run's --report, must list the
# same problems for the file (and none for a clean one).
import csv
import json
import os
import sys

case, folder, report = sys.argv[1], sys.argv[2], sys.argv[3]
rows = list(csv.DictReader(open(os.path.join(folder, "notes.csv"), newline="", encoding="utf-8")))
manifest = json.load(open(os.path.join(folder, "manifest.json"), encoding="utf-8"))
problems = manifest["problems"]
wrong = []


def expect(condition, text):
    if not condition:
        wrong.append(text)


def kinds():
    return sorted({p["kind"] for p in problems})


def stem_key(row):
    return "S%02d" % (int(row["stem"]) - 1)


# Every row holds the audit's columns, and they agree with each other and with the manifest.
for r in rows:
    for column in ("sounded", "voices", "sound_end", "stolen", "cut", "cause"):
        expect(column in r, "no column " + column)
    if r["sounded"] == "1":
        expect(int(r["voices"]) > 0 and r["cause"] == "", "sounded without a voice or with a cause: %s" % r)
    else:
        expect(r["cause"] != "", "a note that did not sound has no cause: %s" % r)
        expect(abs(float(r["sound_end"]) - float(r["onset"])) < 1e-6, "a silent note's sound ends at its onset: %s" % r)
    expect(r["cut"] in ("", "exclusive_class", "end_of_file"), "cut: %s" % r["cut"])
    expect(float(r["sound_end"]) >= float(r["onset"]), "sound ends before it starts: %s" % r)
for s in manifest["stems"]:
    key = "S%02d" % (s["index"] - 1)
    mine = [r for r in rows if stem_key(r) == key]
    a = s["audit"]
    expect(a["notes"] == len(mine), "%s: audit notes %d, notes.csv %d" % (key, a["notes"], len(mine)))
    expect(a["notes_not_sounded"] == sum(r["sounded"] == "0" for r in mine), key + ": notes_not_sounded")
    expect(a["notes_cut"] == sum(r["cut"] != "" for r in mine), key + ": notes_cut")
for p in problems:
    expect(set(p) == {"stem", "kind", "cause", "count"} and p["count"] > 0 and p["cause"], "problem shape: %s" % p)
reported = [json.loads(line) for line in open(report, encoding="utf-8") if line.strip()]
expect(len(reported) == 1, "report rows: %d" % len(reported))
listed = reported[0].get("problems", []) if reported else []
expect(len(listed) == len(problems), "the report lists %d problems, the manifest %d" % (len(listed), len(problems)))
expect(not reported or reported[0]["outcome"] == "done", "a piece with problems still converts")
not_sounded = [r for r in rows if r["sounded"] == "0"]
flagged = sum(p["count"] for p in problems if p["kind"] == "not_sounded")
expect(flagged == len(not_sounded), "not_sounded problems count %d, notes.csv %d" % (flagged, len(not_sounded)))

if case == "clean":
    expect(problems == [], "a clean piece has problems: %s" % problems)
    expect(not not_sounded, "notes did not sound")
    expect(all(r["stolen"] == "0" for r in rows), "voices stolen")
    for r in rows:
        # A released note's sound ends after its release (its release stage), not long after.
        if r["cut"] == "" and float(r["sound_offset"]) < float(manifest["rendered_length_seconds"]) - 0.5:
            expect(float(r["sound_offset"]) - 0.005 <= float(r["sound_end"]) <= float(r["sound_offset"]) + 0.2,
                   "sound_end %s for a note released at %s" % (r["sound_end"], r["sound_offset"]))
elif case == "real_clean":
    # A General MIDI arrangement on a full GM font: layered presets, long releases, drum kits
    # whose hi-hats cut each other; nothing of that is a problem.
    expect(problems == [], "problems: %s" % problems)
    expect(not not_sounded and all(r["stolen"] == "0" for r in rows), "notes lost")
    expect(any(int(r["voices"]) > 1 for r in rows), "no layered preset seen")
elif case == "key_range_hole":
    for r in rows:
        hole = 60 <= int(r["pitch"]) <= 64
        expect(r["sounded"] == ("0" if hole else "1"), "key %s sounded=%s" % (r["pitch"], r["sounded"]))
        if hole:
            expect(r["cause"].startswith("no zone for key %s at velocity" % r["pitch"]), "cause: " + r["cause"])
    expect(kinds() == ["not_sounded"], "kinds %s" % kinds())
    expect(all("no zone for key" in p["cause"] for p in problems), "causes %s" % problems)
elif case == "no_drum_kit":
    for r in rows:
        drum = r["channel"] == "9"
        expect(r["sounded"] == ("0" if drum else "1"), "channel %s sounded=%s" % (r["channel"], r["sounded"]))
        if drum:
            # The kit is looked for in the drum bank, whatever bank the channel selected.
            expect(r["cause"] == "no drum kit (bank 128 program 0)", "cause: " + r["cause"])
    expect("not_sounded" in kinds() and all("no drum kit" in p["cause"] for p in problems if p["kind"] == "not_sounded"),
           "problems %s" % problems)
elif case == "polyphony":
    # Held chords beyond 8 voices: every voice over the limit was taken from an earlier note.
    stolen = [r for r in rows if r["stolen"] == "1"]
    expect(len(stolen) == len(rows) - 8, "stolen %d of %d notes at polyphony 8" % (len(stolen), len(rows)))
    count = sum(p["count"] for p in problems if p["kind"] == "stolen")
    expect(count == len(stolen), "stolen problems count %d" % count)
    expect(all("polyphony 8" in p["cause"] for p in problems if p["kind"] == "stolen"), "causes %s" % problems)
    voices = sum(s["audit"]["voices_stolen"] for s in manifest["stems"])
    expect(voices == len(stolen), "voices_stolen %d" % voices)
    # A stolen note's sound ends when the later note takes its voice.
    expect(all(float(r["sound_end"]) < float(manifest["rendered_length_seconds"]) - 0.1 for r in stolen),
           "a stolen note sounds to the end")
elif case == "chord_pile":
    # No voice started in the same block can be taken: the notes over the limit do not sound.
    silent = [r for r in rows if r["sounded"] == "0"]
    expect(len(silent) == len(rows) - 8, "%d of %d notes did not sound at polyphony 8" % (len(silent), len(rows)))
    expect(all(r["cause"] == "no free voice (polyphony 8)" for r in silent), "causes %s" % [r["cause"] for r in silent])
    expect(kinds() == ["not_sounded"], "kinds %s" % kinds())
elif case == "long_release":
    # Alone on its stem, a note's sound ends where the stem falls 60 dB below its peak, long
    # before its voice finishes (about 120 dB down). The stem as ffmpeg decodes it is the judge.
    import array
    import subprocess
    stem = os.path.join(folder, manifest["stems"][0]["file"])
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", stem, "-f", "f32le", "-acodec", "pcm_f32le", "-"],
                         check=True, capture_output=True).stdout
    samples = array.array("f", raw)  # little-endian floats, interleaved stereo
    level = [max(abs(samples[i]), abs(samples[i + 1])) for i in range(0, len(samples), 2)]
    rate = manifest["sample_rate"]
    line = max(level) * 1e-3
    last_loud = max(i for i, v in enumerate(level) if v > line)
    heard_until = (last_loud + 1) / rate
    end = float(rows[0]["sound_end"])
    expect(abs(end - heard_until) < 0.025, "sound_end %.3f, the stem falls 60 dB below its peak at %.3f" % (end, heard_until))
    expect(end > float(rows[0]["offset"]) + 0.5, "sound_end %.3f is no release of two seconds" % end)
    expect(rows[0]["cut"] == "" and problems == [], "cut %r, problems %s" % (rows[0]["cut"], problems))
elif case == "stuck_note":
    stuck = [r for r in rows if r["pitch"] == "72"]
    expect(len(stuck) == 1 and stuck[0]["cut"] == "end_of_file", "the stuck note: %s" % stuck)
    expect(abs(float(stuck[0]["sound_end"]) - float(manifest["rendered_length_seconds"])) < 1e-6,
           "the stuck note sounds to the end")
    others = [r for r in rows if r["pitch"] != "72"]
    expect(all(r["cut"] == "" for r in others), "released notes cut: %s" % others)
    # Its stem is one tone for twelve seconds: the signal says so.
    stuck_stem = stem_key(stuck[0]) if stuck else None
    expect(any(p["stem"] == stuck_stem and p["kind"] == "stuck_tone" for p in problems), "no stuck_tone: %s" % problems)
    expect(not any(p["stem"] == stem_key(others[0]) for p in problems), "the moving stem flagged: %s" % problems)
elif case == "exclusive_class":
    open_hat = [r for r in rows if r["pitch"] == "46"]
    closed = [r for r in rows if r["pitch"] == "42"]
    expect(len(open_hat) == 1 and open_hat[0]["cut"] == "exclusive_class", "open hi-hat: %s" % open_hat)
    # It fades from where the closed one starts (the synthesiser's quick release of a cut voice,
    # 60 dB in about half a second), before its own key release.
    expect(float(closed[0]["onset"]) <= float(open_hat[0]["sound_end"]) < float(open_hat[0]["offset"]) - 0.1,
           "open hi-hat ends at %s, closed starts at %s" % (open_hat[0]["sound_end"], closed[0]["onset"]))
    expect(closed[0]["cut"] == "", "closed hi-hat cut: %s" % closed)
    expect(problems == [], "an exclusive class is no problem: %s" % problems)
elif case == "muted_channel":
    for r in rows:
        expect(r["sounded"] == ("0" if r["channel"] in ("1", "2") else "1"), "channel %s sounded" % r["channel"])
        if r["channel"] == "1":
            expect(r["cause"] == "channel muted (volume 0)", "cause: " + r["cause"])
        if r["channel"] == "2":
            expect(r["cause"] == "channel muted (expression 0)", "cause: " + r["cause"])
    expect(kinds() == ["not_sounded", "silent"], "kinds %s" % kinds())
elif case == "note_on_at_the_end":
    last = [r for r in rows if r["pitch"] == "64"]
    expect(len(last) == 1 and last[0]["sounded"] == "0" and last[0]["voices"] == "0", "the last note: %s" % last)
    expect(last and last[0]["cause"] == "not played: the stream ended before it", "cause: %s" % last)
    expect(all(r["sounded"] == "1" for r in rows if r["pitch"] != "64"), "the first note did not sound")
    expect("not_sounded" in kinds(), "kinds %s" % kinds())
else:
    wrong.append("unknown case " + case)

for line in wrong:
    print(line)
sys.exit(1 if wrong else 0)
