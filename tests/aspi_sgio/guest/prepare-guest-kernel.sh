#!/usr/bin/env bash
# Fetches Debian's cloud kernel for the test guests and keeps only what they need:
# the kernel image and two sets of modules with their dependencies, each in load
# order: the sg, CD-ROM, ATA and virtio SCSI drivers (modules/load-order), and sg
# with the SCSI target, its user-space backstore and its loopback fabric
# (modules/load-order-target). A second run finds them cached and does nothing.
# usage: prepare-guest-kernel.sh CACHE_DIR
set -euo pipefail
cache="$1"

metapackage=linux-image-cloud-amd64
drive_modules=(sg sr_mod ata_piix virtio_pci virtio_scsi)
target_modules=(sg target_core_user tcm_loop)
# A cache made for other module sets is made afresh.
wanted="$metapackage: ${drive_modules[*]} / ${target_modules[*]}"

if [ -f "$cache/package" ] && [ "$(cat "$cache/wanted" 2>/dev/null)" = "$wanted" ]; then
  echo "guest kernel: $(cat "$cache/package") (cached in $cache)"
  exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# download_kernel: the package behind the metapackage, into $work; prints its name.
download_kernel() {
  local name
  name="$(apt-cache depends "$metapackage" 2>/dev/null |
    awk '$1 == "Depends:" && $2 ~ /^linux-image-/ { print $2; exit }')"
  [ -n "$name" ] && (cd "$work" && apt-get download -q "$name" >&2) && echo "$name"
}
# A fresh machine may have no package lists, an old one lists versions that are gone.
if ! package="$(download_kernel)"; then
  if [ "$(id -u)" = 0 ]; then apt-get update -q >/dev/null; fi
  package="$(download_kernel)" || {
    echo "cannot download the kernel package behind $metapackage (run apt-get update as root)" >&2
    exit 1
  }
fi
dpkg-deb -x "$work"/*.deb "$work/root"
modules=("$work"/root/lib/modules/*)

module_file() {
  find "${modules[0]}" \( -name "$1.ko" -o -name "${1//_/-}.ko" \) -print -quit
}
# A module's dependencies, from the depends= entry of its .modinfo section.
dependencies() {
  objcopy -O binary --only-section=.modinfo "$(module_file "$1")" "$work/modinfo"
  tr '\0' '\n' <"$work/modinfo" | sed -n 's/^depends=//p' | tr ',' ' '
}
order=()
add_in_load_order() {
  [[ " ${order[*]} " == *" $1 "* ]] && return
  local dependency
  for dependency in $(dependencies "$1"); do add_in_load_order "$dependency"; done
  order+=("$1")
}
# keep_in_load_order FILE MODULE...: copies the modules and their dependencies
# into the cache and lists them in load order in modules/FILE.
keep_in_load_order() {
  local file="$1" module
  shift
  order=()
  for module in "$@"; do add_in_load_order "$module"; done
  for module in "${order[@]}"; do
    cp "$(module_file "$module")" "$cache.partial/modules/$module.ko"
  done
  printf '%s\n' "${order[@]}" >"$cache.partial/modules/$file"
  echo "guest kernel: $package, $file: ${order[*]}"
}

rm -rf "$cache.partial"
mkdir -p "$cache.partial/modules"
cp "$work"/root/boot/vmlinuz-* "$cache.partial/vmlinuz"
keep_in_load_order load-order "${drive_modules[@]}"
keep_in_load_order load-order-target "${target_modules[@]}"
echo "$package" >"$cache.partial/package"
echo "$wanted" >"$cache.partial/wanted"
rm -rf "$cache"
mv "$cache.partial" "$cache"
