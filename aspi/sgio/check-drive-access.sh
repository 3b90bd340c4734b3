#!/usr/bin/env bash
# Run before ZEB Ondrel starts: finds the CD/DVD drives and, when one of them
# cannot be opened for reading and writing, tells the user in plain words what to
# do about it and exits with status 1. Exits 0 when every drive can be used or
# when there is none.
#
# usage: check-drive-access.sh [--sysfs DIR] [--dev DIR]   (defaults /sys and /dev)
set -u

sysfs=/sys
dev=/dev
while (($#)); do
  case "$1" in
    --sysfs) sysfs="$2"; shift 2 ;;
    --dev) dev="$2"; shift 2 ;;
    *) echo "usage: $0 [--sysfs DIR] [--dev DIR]" >&2; exit 2 ;;
  esac
done

readonly cdrom_type=5
generic="$sysfs/class/scsi_generic"

if [ ! -d "$generic" ]; then
  if compgen -G "$sysfs/class/block/sr*" >/dev/null; then
    echo "ZEB Ondrel cannot reach your CD/DVD drive: the Linux module that gives programs"
    echo "direct access to drives (sg) is not loaded. Load it with:"
    echo "    sudo modprobe sg"
    echo "and start ZEB Ondrel again."
    exit 1
  fi
  exit 0
fi

trim() { local text; read -r text <"$1" || true; echo "${text%"${text##*[![:space:]]}"}"; }

blocked=0
groups=()
for entry in "$generic"/*; do
  [ -r "$entry/device/type" ] || continue
  [ "$(trim "$entry/device/type")" = "$cdrom_type" ] || continue
  address="$(basename "$(readlink -f "$entry/device")")"
  [ "${address##*:}" = 0 ] || continue   # ZEB Ondrel addresses LUN 0 only

  node="$dev/$(basename "$entry")"
  drive="$(trim "$entry/device/vendor") $(trim "$entry/device/model")"
  if [ ! -e "$node" ]; then
    echo "ZEB Ondrel cannot find $node, the device file of the drive $drive."
    blocked=1
    continue
  fi
  [ -r "$node" ] && [ -w "$node" ] && continue

  echo "ZEB Ondrel may not use the drive $drive ($node): you are not allowed to open it for reading and writing."
  blocked=1
  group="$(stat -c %G "$node")"
  mode="$(stat -c %a "$node")"
  group_bits="${mode: -2:1}"
  if [ "$group" != root ] && (( (group_bits & 6) == 6 )); then
    [[ " ${groups[*]} " == *" $group "* ]] || groups+=("$group")
  fi
done

if ((blocked)); then
  user="$(id -un)"
  for group in "${groups[@]}"; do
    echo "To allow it, add yourself to the $group group:"
    echo "    sudo usermod -aG $group $user"
    echo "then log out and log in again (a new login is needed before it takes effect)."
  done
  echo "Or start ZEB Ondrel as root, for example with sudo."
  exit 1
fi
exit 0
