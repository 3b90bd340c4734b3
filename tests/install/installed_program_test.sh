#!/usr/bin/env bash
# Installs the build into a prefix of its own and checks the installation as a
# desktop meets it: the files in their places, the menu entry and the AppStream
# description valid, and the menu entry's demo, found on the PATH, going through
# the whole check of scripts/screenshots.sh, a whole update included.
#
#   bash installed_program_test.sh BUILD_DIR OUTDIR
set -euo pipefail

build="$(cd "$1" && pwd)"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$out"
mkdir -p "$out"
prefix="$out/prefix"

fail() {
  echo "installed_program_test: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >"$out/install.log"

desktop_entries=("$prefix"/share/applications/*.desktop)
((${#desktop_entries[@]} == 1)) || fail "not one desktop entry: ${desktop_entries[*]}"
entry="${desktop_entries[0]}"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
metainfo="$prefix/share/metainfo/$(basename "$entry" .desktop).metainfo.xml"
[ -f "$metainfo" ] || fail "no AppStream description named after the desktop entry"
appstreamcli validate --no-net "$metainfo" >"$out/appstream.log" ||
  fail "the AppStream description is not valid: $(cat "$out/appstream.log")"

icon="$(sed -n 's/^Icon=//p' "$entry")"
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"
for size in 16 24 32 48 64 128 256; do
  picture="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ "$(identify -format '%wx%h' "$picture" 2>/dev/null)" = "${size}x${size}" ] ||
    fail "no ${size}x${size} icon $picture"
done


# The commands of the menu entry and its demo action, run as a desktop runs them.
[ "$(sed -n '/^\[Desktop Entry\]/,/^\[/s/^Exec=//p' "$entry")" = "zeb-ondrel" ] ||
  fail "the menu entry does not start zeb-ondrel"
[ "$(sed -n '/^\[Desktop Action demo\]/,/^\[/s/^Exec=//p' "$entry")" = "zeb-ondrel demo" ] ||
  fail "the demo action does not start zeb-ondrel demo"
launcher="$(PATH="$prefix/bin:$PATH" command -v zeb-ondrel)"
[ "$launcher" = "$prefix/bin/zeb-ondrel" ] || fail "zeb-ondrel on the PATH is $launcher"

# The launcher finds its pieces from where it is installed, never in the build tree;
# the demo below shows the demo's, these are the real drives'.
grep -qF "$build" "$launcher" && fail "the launcher refers to the build tree"
for piece in drive_manager access_check; do
  path="$(sed -n "s/^$piece='\(.*\)'\$/\1/p" "$launcher")"
  [ -n "$path" ] && [ -f "$prefix/bin/$path" ] || fail "the launcher's $piece ($path) is not installed"
done

bash "$here/../../scripts/screenshots.sh" "$launcher" "$out/screenshots"
echo "installed_program_test: the installed program runs from its menu entry"
