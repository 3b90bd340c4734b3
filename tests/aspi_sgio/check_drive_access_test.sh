#!/usr/bin/env bash
# Runs the launcher's drive permission check against fixture sysfs and /dev trees,
# as an unprivileged user (root may open every file, so it would see no problem).
# usage: check_drive_access_test.sh CHECK_SCRIPT
set -euo pipefail
check="$1"

if [ "$(id -u)" != 0 ]; then
  echo "skipped: needs root to run the check as an unprivileged user"
  exit 77
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
passed=0
failures=0

pass() { echo "ok: $1"; passed=$((passed + 1)); }
fail() { echo "FAILED: $1"; failures=$((failures + 1)); }

# as_nobody ARGS...: runs the check on the given trees as the unprivileged user nobody.
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups bash "$check" "$@"; }

# add_device TREE NAME HOST:CHANNEL:TARGET:LUN TYPE
add_device() {
  local device="$1/sys/devices/$3"
  mkdir -p "$device" "$1/sys/class/scsi_generic/$2" "$1/dev"
  echo "$4" >"$device/type"
  echo "ZEB     " >"$device/vendor"
  echo "DVD-RW ODR1     " >"$device/model"
  ln -s "$device" "$1/sys/class/scsi_generic/$2/device"
}

# add_node TREE NAME MODE GROUP
add_node() {
  touch "$1/dev/$2"
  chmod "$3" "$1/dev/$2"
  chgrp "$4" "$1/dev/$2"
}

# expect WHAT TREE STATUS [TEXT...]: the exit status and lines the output must contain.
expect() {
  local what="$1" tree="$2" want_status="$3" output status=0
  shift 3
  output="$(as_nobody --sysfs "$tree/sys" --dev "$tree/dev" 2>&1)" || status=$?
  local ok=1
  [ "$status" = "$want_status" ] || ok=0
  for text in "$@"; do
    grep -qF -- "$text" <<<"$output" || ok=0
  done
  if ((${#@} == 0)) && [ -n "$output" ]; then ok=0; fi
  if ((ok)); then
    pass "$what"
  else
    fail "$what (exit $status, expected $want_status)"
    echo "$output" | sed 's/^/    /'
  fi
}

tree="$work/no-drives"
mkdir -p "$tree/sys/class/block/sda" "$tree/dev"
expect "no sg class and no CD/DVD drive: nothing to say" "$tree" 0

tree="$work/sg-not-loaded"
mkdir -p "$tree/sys/class/block/sr0" "$tree/dev"
expect "a CD/DVD drive without the sg module" "$tree" 1 "sudo modprobe sg"

tree="$work/accessible"
add_device "$tree" sg0 0:0:0:0 0
add_node "$tree" sg0 0600 root
add_device "$tree" sg1 1:0:0:0 5
add_node "$tree" sg1 0666 cdrom
add_device "$tree" sg2 1:0:0:1 5
add_node "$tree" sg2 0600 root
expect "drive accessible; an inaccessible disk and second LUN do not matter" "$tree" 0

tree="$work/cdrom-group"
add_device "$tree" sg1 1:0:0:0 5
add_node "$tree" sg1 0660 cdrom
add_device "$tree" sg4 3:0:2:0 5
add_node "$tree" sg4 0660 cdrom
expect "drives of the cdrom group" "$tree" 1 \
  "may not use the drive ZEB DVD-RW ODR1 ($tree/dev/sg1)" "($tree/dev/sg4)" \
  "sudo usermod -aG cdrom nobody" "log out and log in again" "as root"
if [ "$(as_nobody --sysfs "$tree/sys" --dev "$tree/dev" | grep -c usermod)" = 1 ]; then
  pass "the group advice is given once for two drives"
else
  fail "the group advice is given once for two drives"
fi

tree="$work/root-only"
add_device "$tree" sg1 1:0:0:0 5
add_node "$tree" sg1 0600 root
expect "a drive only root may open" "$tree" 1 "as root"
if as_nobody --sysfs "$tree/sys" --dev "$tree/dev" | grep -q usermod; then
  fail "no group to join for a drive only root may open"
else
  pass "no group to join for a drive only root may open"
fi

tree="$work/no-node"
add_device "$tree" sg1 1:0:0:0 5
expect "a drive without its device file" "$tree" 1 "cannot find $tree/dev/sg1"

echo "$passed passed, $failures failed"
((failures == 0))
