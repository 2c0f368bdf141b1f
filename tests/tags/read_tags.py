#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the tags of an audio file as mutagen reads them, as one JSON object.

ID3 (MP3, and the ID3 chunk of WAV): one key per frame, "TXXX:<description>" for user
texts, "USLT" for the lyrics and "SYLT" as [[text, ms], ...]. Vorbis comments (Ogg,
FLAC), APEv2, ASF and MP4: each name upper-cased with its first value (MP4 freeform
atoms as "----:COM.APPLE.ITUNES:<NAME>").
"""
import json
import sys

import mutagen
from mutagen.id3 import ID3


def id3_tags(tags):
    out = {}
    for frame in tags.values():
        fid = frame.FrameID
        if fid == "TXXX":
            out["TXXX:" + frame.desc] = str(frame.text[0])
        elif fid == "USLT":
            out["USLT"] = frame.text
        elif fid == "SYLT":
            out["SYLT"] = [[text, ms] for text, ms in frame.text]
            out["SYLT.format"] = frame.format
        elif fid == "COMM":
            out["COMM"] = str(frame.text[0])
        elif hasattr(frame, "text"):
            out[fid] = str(frame.text[0])
    out["version"] = "2.%d" % tags.version[1]
    return out


def main(path):
    f = mutagen.File(path)
    if f is None:
        print(json.dumps({"error": "not recognised"}))
        return
    tags = f.tags
    if tags is None:
        out = {}
    elif isinstance(tags, ID3):
        out = id3_tags(tags)
    else:
        out = {}
        for key, value in tags.items():
            first = value[0] if isinstance(value, list) else value
            # MP4 freeform atoms ("----:com.apple.iTunes:...") hold bytes.
            out[key.upper()] = first.decode("utf-8") if isinstance(first, bytes) else str(first)
    print(json.dumps(out))


if __name__ == "__main__":
    main(sys.argv[1])
