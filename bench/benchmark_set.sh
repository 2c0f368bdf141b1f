# SPDX-License-Identifier: GPL-3.0-or-later
# The rendering benchmark set, sourced by the bench scripts: the bundled examples and three
# pieces of the shared test data when present. Leaves them in the array `files`.
files=(examples/*.mid examples/*.kar)
edge="$here/../shared/testdata/midi-edge"
for f in midly__Clementi.mid jazzsoft__test-all-gm-sounds.mid jazzsoft__test-multichannel-chords-1.mid; do
  [ -r "$edge/$f" ] && files+=("$edge/$f")
done
