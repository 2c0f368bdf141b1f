#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints what a player or game engine reads from an audio file, as one JSON object, with
python3-mutagen: the loop points (LOOPSTART, LOOPLENGTH), the title and album, the front
cover (its MIME type and size) and, for WAV, the loops of the "smpl" chunk."""
import base64
import json
import struct
import sys

import mutagen
from mutagen.flac import Picture
from mutagen.id3 import ID3
from mutagen.mp4 import MP4


def first(value):
    if isinstance(value, list):
        value = value[0] if value else None
    if isinstance(value, bytes):
        return value.decode("utf-8")
    return None if value is None else str(value)


def smpl_loops(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        return None
    pos, loops = 12, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        if cid == b"smpl":
            body = data[pos + 8:pos + 8 + size]
            count = struct.unpack("<I", body[28:32])[0]
            loops = []
            for i in range(count):
                _, kind, start, end, _, plays = struct.unpack("<6I", body[36 + 24 * i:60 + 24 * i])
                loops.append({"type": kind, "start": start, "end": end, "plays": plays})
        pos += 8 + size + (size & 1)
    return loops


def main(path):
    f = mutagen.File(path)
    out = {}
    tags = f.tags if f is not None else None
    if isinstance(tags, ID3):
        for key in ("LOOPSTART", "LOOPLENGTH"):
            frames = tags.getall("TXXX:" + key)
            if frames:
                out[key] = str(frames[0].text[0])
        if "TIT2" in tags:
            out["TITLE"] = str(tags["TIT2"].text[0])
        if "TALB" in tags:
            out["ALBUM"] = str(tags["TALB"].text[0])
        pics = tags.getall("APIC")
        if pics:
            out["cover"] = {"mime": pics[0].mime, "size": len(pics[0].data), "type": int(pics[0].type)}
    elif isinstance(f, MP4):
        for key in ("LOOPSTART", "LOOPLENGTH"):
            if "----:com.apple.iTunes:" + key in tags:
                out[key] = first(tags["----:com.apple.iTunes:" + key])
        if "\xa9nam" in tags:
            out["TITLE"] = first(tags["\xa9nam"])
        if "\xa9alb" in tags:
            out["ALBUM"] = first(tags["\xa9alb"])
        if "covr" in tags:
            cover = tags["covr"][0]
            out["cover"] = {"mime": "image/png" if cover.imageformat == cover.FORMAT_PNG else "image/jpeg",
                            "size": len(bytes(cover))}
    elif tags is not None:
        upper = {k.upper(): v for k, v in tags.items()}
        for key in ("LOOPSTART", "LOOPLENGTH", "TITLE", "ALBUM"):
            if key in upper:
                value = upper[key]
                out[key] = first(value) if isinstance(value, (list, bytes)) else str(value)
        pictures = list(getattr(f, "pictures", []) or [])
        if "METADATA_BLOCK_PICTURE" in upper:
            pictures.append(Picture(base64.b64decode(first(upper["METADATA_BLOCK_PICTURE"]))))
        if pictures:
            out["cover"] = {"mime": pictures[0].mime, "size": len(pictures[0].data), "type": int(pictures[0].type)}
        if "COVER ART (FRONT)" in upper:
            value = upper["COVER ART (FRONT)"].value
            out["cover"] = {"mime": "", "size": len(value.split(b"\0", 1)[1])}
    loops = smpl_loops(path)
    if loops is not None:
        out["smpl"] = loops
    print(json.dumps(out))


if __name__ == "__main__":
    main(sys.argv[1])
