#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cover-picture memory: the peak memory of one conversion of a two-second RMID file to all
# eight formats with tags, without a cover picture, with one of 4 MiB (the largest kept:
# every output embeds it) and with one of 50 MB (not read, the outputs get none). Each FLAC
# output is checked with flac -t.
#   bench/cover_memory.sh        (SF=... the SoundFont; Release tree build/bench)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
source bench/bench_lib.sh
need cover_memory python3 flac /usr/bin/time
SF="${SF:-/usr/share/sounds/sf2/TimGM6mb.sf2}"
work="$here/bench/results/cover"
convert=$(release_convert "${QUAVREL_BENCH_BUILD:-build/bench}")
rm -rf "$work"
mkdir -p "$work/out" "$work/config"
export XDG_CONFIG_HOME="$work/config"  # the stored settings play no part

# Two seconds of notes in an RMID file whose INFO list holds a title and a JPEG-marked picture.
python3 - "$work" <<'PY'
import os, struct, sys
work = sys.argv[1]
def chunk(i, b): return i + struct.pack('<I', len(b)) + b + (b'\0' if len(b) % 2 else b'')
track = b''.join(bytes([0, 0x90, 60 + i, 100]) + bytes([0x83, 0x60, 0x80, 60 + i, 64]) for i in range(4))
track += b'\x00\xff\x2f\x00'
smf = b'MThd' + struct.pack('>IHHH', 6, 0, 1, 480) + b'MTrk' + struct.pack('>I', len(track)) + track
for name, size in (('none', 0), ('4mib', 4 << 20), ('50mb', 50 * 1000 * 1000)):
    info = b'INFO' + chunk(b'INAM', b'Covered\0')
    if size:
        info += chunk(b'IPIC', b'\xff\xd8\xff\xe0' + os.urandom(size - 4))
    form = b'RMID' + chunk(b'data', smf) + chunk(b'LIST', info)
    open(os.path.join(work, name + '.rmi'), 'wb').write(b'RIFF' + struct.pack('<I', len(form)) + form)
PY

echo "cover picture memory: one conversion to 8 formats, SoundFont $(basename "$SF")"
for name in none 4mib 50mb; do
  /usr/bin/time -f "%M" -o "$work/one.txt" "$convert" -q --soundfont "$SF" --overwrite \
    -f flac,mp3,ogg,m4a,opus,ape,wma,wav -o "$work/out" "$work/$name.rmi" >/dev/null 2>"$work/stderr.txt" ||
    { cat "$work/stderr.txt" >&2; exit 1; }
  flac -t -s "$work/out/$name.flac"
  read -r kib <"$work/one.txt"
  echo "$name: peak $((kib / 1024)) MiB, outputs $(du -cb "$work/out/$name".* | tail -1 | cut -f1) bytes"
done
