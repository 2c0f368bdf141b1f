#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the debian/ source package the way Debian does, from a clean copy of the source tree:
#   build_debian_package.sh SOURCE-DIR OUT-DIR [JOBS]
# OUT-DIR/quavrel-<version>/ gets the tracked files (and new ones git does not ignore), no
# build folder; dpkg-buildpackage -us -uc -b builds there, and its .deb, .changes and .buildinfo
# land in OUT-DIR. lintian -EvIL +pedantic judges the .changes (the .deb and .buildinfo);
# its report is OUT-DIR/lintian.txt. The copy keeps its path from run to run, so the compiler
# cache serves a second build.
set -euo pipefail
src="$(cd "$1" && pwd)"
out="$2"
jobs="${3:-$(nproc)}"
version="$(sed -n '1s/^quavrel (\([^-)]*\).*/\1/p' "$src/debian/changelog")"
tree="$out/quavrel-$version"
mkdir -p "$out"
# Only this build's results: a CPack package beside them (quavrel_<version>_<arch>.deb) stays.
rm -rf "$tree" "$out"/quavrel_"$version"-* "$out"/quavrel-dbgsym_"$version"-* "$out/lintian.txt" "$out/build.log"
mkdir -p "$tree"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z --cached --others --exclude-standard | \
     while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done | \
     tar --null -T - -cf -) | tar -xf - -C "$tree"
else
  tar -C "$src" --exclude=./build --exclude=./demo-output -cf - . | tar -xf - -C "$tree"
fi

# debhelper points HOME elsewhere during the build; the compiler cache stays the caller's.
if command -v ccache >/dev/null; then
  export CCACHE_DIR="${CCACHE_DIR:-$(ccache -k cache_dir)}" CCACHE_BASEDIR="$out" CCACHE_NOHASHDIR=1
fi
# Nothing of a sanitizer build reaches the package build.
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
export DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}"
start=$(date +%s)
if ! (cd "$tree" && dpkg-buildpackage -us -uc -b) >"$out/build.log" 2>&1; then
  tail -n 60 "$out/build.log" >&2
  echo "dpkg-buildpackage failed; the whole log: $out/build.log" >&2
  exit 1
fi
echo "dpkg-buildpackage took $(( $(date +%s) - start )) s" | tee -a "$out/build.log"
changes="$(ls "$out"/quavrel_"$version"-*.changes)"
# The verdict is kept for the tests to judge; an error of lintian itself fails here.
lintian -EvIL +pedantic --color never "$changes" >"$out/lintian.txt" 2>&1 || true
cat "$out/lintian.txt"
