#!/usr/bin/env bash
# Builds the Debian package from the build tree with cpack and checks it: it holds
# exactly what cmake --install installs, under /usr; it depends on the package of
# every library its programs link, on the Wayland platform plugin and the fonts the
# windows name, and on nothing else.
#
#   bash debian_package_test.sh BUILD_DIR OUTDIR
set -euo pipefail

build="$(cd "$1" && pwd)"
out="$2"
rm -rf "$out"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

fail() {
  echo "debian_package_test: $*" >&2
  exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out/cpack" >"$out/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$out/cpack.log")"
debs=("$out"/cpack/*.deb)
((${#debs[@]} == 1)) && [ -f "${debs[0]}" ] || fail "not one package: ${debs[*]}"
deb="${debs[0]}"

# Contents: the files of an installation into /usr, nothing more or less.
cmake --install "$build" --prefix "$out/root/usr" >/dev/null
(cd "$out/root" && find . ! -type d | sort) >"$out/installed.txt"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$out/packaged.txt"
diff "$out/installed.txt" "$out/packaged.txt" >"$out/contents.diff" ||
  fail "the package holds other files than an installation: $(cat "$out/contents.diff")"
grep -qx './usr/bin/zeb-ondrel' "$out/packaged.txt" || fail "no zeb-ondrel on the PATH"
grep -q '^\./usr/share/applications/.*\.desktop$' "$out/packaged.txt" || fail "no desktop entry"

[ "$(dpkg-deb -f "$deb" Package)" = zeb-ondrel ] || fail "the package is not called zeb-ondrel"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "the package is not for $(dpkg --print-architecture)"

# The packages of this machine that hold a file matching PATTERN.
owners() { dpkg -S "$1" 2>/dev/null | sed 's/:.*//; s/, /\n/g' | sort -u; }

# The libraries an ELF file links, each as the path the loader finds.
linked_libraries() {
  local needed
  needed="$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
  [ -n "$needed" ] || return 0
  ldd "$1" | awk -v needed="$needed" '
    BEGIN { split(needed, names, "\n"); for (i in names) wanted[names[i]] = 1 }
    $2 == "=>" && ($1 in wanted) { print $3 }
    $1 ~ /^\// && $1 ~ /ld-linux/ { print $1 }'
}

dpkg-deb -x "$deb" "$out/extracted"
expected=()
add_owners() {
  local found
  found="$(owners "$1")"
  [ -n "$found" ] || fail "no package of this machine holds $1"
  mapfile -t -O "${#expected[@]}" expected <<<"$found"
}
while read -r file; do
  file -b "$file" | grep -q '^ELF' || continue
  while read -r library; do
    # The library's folder names the architecture; /lib and /usr/lib are one on merged /usr.
    add_owners "*/$(basename "$(dirname "$library")")/$(basename "$library")"
  done < <(linked_libraries "$file")
done < <(find "$out/extracted" -type f)
add_owners '*/qt6/plugins/platforms/libqwayland-generic.so'
for family in Veranda "Liberation Sans"; do
  font="$(fc-list ":family=$family" file | head -n1 | sed 's/: *$//')"
  [ -n "$font" ] || fail "the font $family is not installed here"
  add_owners "$font"
done
printf '%s\n' "${expected[@]}" | sort -u >"$out/expected-depends.txt"

dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/[|(].*//; s/^ *//; s/ *$//' | sort -u >"$out/depends.txt"
diff "$out/expected-depends.txt" "$out/depends.txt" >"$out/depends.diff" ||
  fail "Depends differs from what the programs link and load (< needed, > listed): $(cat "$out/depends.diff")"
echo "debian_package_test: $(basename "$deb") holds the installation and depends on: $(paste -sd' ' "$out/depends.txt")"
