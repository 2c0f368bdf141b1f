#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the embedded pictures of an audio file as mutagen reads them, as one JSON object:
{"pictures": [[mime, size], ...]} (FLAC picture blocks, METADATA_BLOCK_PICTURE comments in
Ogg and Opus, ID3 APIC frames in MP3 and WAV, MP4 covr atoms, APEv2 cover items, ASF
WM/Picture attributes), or {"error": ...} when mutagen cannot read the file.
"""
import base64
import json
import sys

import mutagen
from mutagen.flac import Picture
from mutagen.id3 import ID3


def pictures(f):
    found = []
    for p in getattr(f, "pictures", []) or []:  # FLAC
        found.append([p.mime, len(p.data)])
    tags = f.tags
    if tags is None:
        return found
    if isinstance(tags, ID3):
        found += [[frame.mime, len(frame.data)] for frame in tags.getall("APIC")]
        return found
    for key in list(tags.keys()):
        values = tags[key] if isinstance(tags[key], list) else [tags[key]]
        name = key.lower()
        if name == "metadata_block_picture":
            for v in values:
                p = Picture(base64.b64decode(v))
                found.append([p.mime, len(p.data)])
        elif name == "covr":
            found += [["mp4", len(bytes(v))] for v in values]
        elif name == "cover art (front)":
            for v in values:
                data = v.value
                found.append(["ape", len(data) - data.index(b"\0") - 1])
        elif name == "wm/picture":
            found += [["asf", len(v.value)] for v in values]
    return found


def main(path):
    try:
        f = mutagen.File(path)
    except Exception as e:  # a damaged file: say so
        print(json.dumps({"error": str(e)}))
        return
    if f is None:
        print(json.dumps({"error": "not recognised"}))
        return
    print(json.dumps({"pictures": pictures(f)}))


if __name__ == "__main__":
    main(sys.argv[1])
