#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every shipped translation is complete: lupdate, run over the window's sources (and the
# writers' rows, which mark the format texts the window shows) into a copy
# of each .ts file, finds no text left unfinished (a new tr() text without a translation
# shows up here as unfinished).
# Usage: translations_complete.sh LUPDATE SOURCE_DIR
set -euo pipefail
lupdate=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for ts in "$src"/src/app/translations/*.ts; do
  copy="$work/$(basename "$ts")"
  cp "$ts" "$copy"
  "$lupdate" -silent -I "$src/src" -no-obsolete -locations none "$src/src/app" "$src/src/writers" -ts "$copy"
  unfinished=$(grep -c 'type="unfinished"' "$copy" || true)
  if [ "$unfinished" != 0 ]; then
    echo "$(basename "$ts"): $unfinished unfinished:"
    grep -B3 'type="unfinished"' "$copy" | grep '<source>' | sed 's/^ */  /'
    status=1
  else
    echo "$(basename "$ts"): complete"
  fi
done
exit $status
