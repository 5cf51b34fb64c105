#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# usage: install_test.sh BUILD_DIR
# Installs the build, stripped, into an empty prefix and checks what a desktop,
# a software centre and a distribution need: the four programs without their
# symbols, their manual pages, the licence, the icon in every size, the
# desktop file and the metainfo that name each other. The Debian tools
# (desktop-file-validate, appstreamcli) validate the files where they are
# installed.
set -euo pipefail
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/tabulex-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
skipped() { echo "$1 not found: $2 not checked"; }

cmake --install "$build" --prefix "$prefix" --strip >"$prefix/install.log" ||
  { cat "$prefix/install.log"; fail "cmake --install failed"; }

id=io.github.tabulex.Tabulex
share=$prefix/share
desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
svg=$share/icons/hicolor/scalable/apps/tabulex.svg
for file in "$desktop" "$metainfo" "$svg" "$share/doc/tabulex/LICENSE"; do
  [ -s "$file" ] || fail "${file#"$prefix"/} is not installed"
done

for program in tabulex tabulex-batch tabulex-ini tabulex-palette; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program not installed"
  [ -s "$share/man/man1/$program.1" ] || fail "share/man/man1/$program.1 not installed"
  if command -v readelf >/dev/null; then
    ! readelf -S --wide "$prefix/bin/$program" | grep -qE '\.(symtab|debug_info)\b' ||
      fail "bin/$program is installed with its symbols"
  fi
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$share/man/man1/$program.1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the manual page of $program: $warnings"
  fi
done

# The icon that the desktop file names, in every size of the icon theme: the
# pictures with the size in their folder's name, the SVG starting with its
# element where content sniffing looks (the first 256 bytes).
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ "$icon" = tabulex ] || fail "Icon is '$icon', not tabulex"
for size in 16 32 48 64 128; do
  png=$share/icons/hicolor/${size}x$size/apps/$icon.png
  [ -s "$png" ] || fail "${png#"$prefix"/} is not installed"
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  width=$(od -An -j16 -N4 -tu1 "$png" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
  [ "$width" = "$size" ] || fail "the $size px icon is $width px wide"
done
head -c 256 "$svg" | grep -q '<svg' || fail "the SVG icon does not start with <svg within 256 bytes"
if [ -x /usr/bin/python3 ]; then
  /usr/bin/python3 -c 'import sys, xml.etree.ElementTree as t; r = t.parse(sys.argv[1]).getroot(); sys.exit(r.tag != "{http://www.w3.org/2000/svg}svg")' "$svg" ||
    fail "the icon is not an SVG document"
fi

# The desktop file starts the installed program; the metainfo launches the
# desktop file by its name and names the programs it provides.
[ "$(sed -n 's/^Exec=//p' "$desktop")" = tabulex ] || fail "Exec is not tabulex"
grep -qx 'StartupNotify=true' "$desktop" || fail "the desktop file does not ask for startup notification"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
for program in tabulex tabulex-batch tabulex-ini tabulex-palette; do
  grep -q "<binary>$program</binary>" "$metainfo" || fail "the metainfo does not provide $program"
done
# The screenshot the metainfo names is the one in the source tree, of the
# size it gives.
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
read -r shot_width shot_height shot < <(sed -n \
  's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">[^<]*/main/\([^<]*\)</image>.*|\1 \2 \3|p' \
  "$metainfo")
[ -s "$source_dir/${shot:-none}" ] || fail "the metainfo's screenshot '${shot:-}' is not in the source tree"
size=$(od -An -j16 -N8 -tu1 "$source_dir/$shot" |
  awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
[ "$size" = "$shot_width $shot_height" ] || fail "the screenshot is $size, the metainfo says $shot_width $shot_height"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop file"
else
  skipped desktop-file-validate "the desktop file"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$metainfo" >"$prefix/validate.log" 2>&1 ||
    { cat "$prefix/validate.log"; fail "appstreamcli rejects the metainfo"; }
  # The same component as a software centre's collection would have it,
  # read from the installed tree: the desktop file and icon found beside it.
  appstreamcli validate-tree --no-net "$prefix" >"$prefix/tree.log" 2>&1 ||
    { cat "$prefix/tree.log"; fail "appstreamcli rejects the installed tree"; }
else
  skipped appstreamcli "the metainfo"
fi

# The installed tools run from their new place (in the prefix: no settings
# file of the caller's is read or written).
result=$(cd "$prefix" && printf '12*3=\n' | bin/tabulex-batch --panes | sed -n 's/^110\t *//p')
[ "$result" = 36 ] || fail "the installed tabulex-batch gives '$result' for 12*3="
echo "install: passed"
