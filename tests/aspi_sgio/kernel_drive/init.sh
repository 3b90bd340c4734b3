#!/bin/busybox sh
# /init of the kernel drive's guest. For each case of /cases/list it makes the
# emulated ZEB drive a SCSI device of this kernel (a TCMU backstore served by
# /kernel-drive, exported through a tcm_loop LUN), runs the case on it, removes the
# device, and writes the case's files to the second serial port:
#   NAME.transcript  the program's transcript       NAME.drive  the drive's report
#   NAME.notes       the drive's notes, and what went wrong on the way
#   NAME.steps       what this script did to the running program
#   NAME.check       the drive-access check's words and exit status
#   NAME.node        the drive's sg node
. /start-guest.sh
mount -t configfs configfs /sys/kernel/config

core=/sys/kernel/config/target/core/user_0
tpg=/sys/kernel/config/target/loopback/naa.5001405000000001/tpgt_1
mkdir -p "$core" "$tpg/lun"
# The nexus first: a LUN linked without one is never scanned.
echo naa.5001405000000002 >"$tpg/nexus"

# wait_for COMMAND...: retries the test for up to 30 s (a busy machine).
wait_for() {
  waited=0
  until "$@"; do
    [ "$waited" -ge 600 ] && return 1
    sleep 0.05
    waited=$((waited + 1))
  done
}
has_uio() { uio="$(grep -l "^tcm-user/0/$1/" /sys/class/uio/*/name 2>/dev/null | cut -d/ -f5)"; [ -n "$uio" ]; }
# The sysfs entry comes before the device node.
has_sg() { node="$(ls /sys/class/scsi_generic 2>/dev/null)"; [ -n "$node" ] && [ -c "/dev/$node" ]; }
noted() { grep -q "$1" "$out.notes"; }

# drive_up NAME SCENARIO: the backstore, its handler and its LUN; sets $drive and $node.
drive_up() {
  mkdir "$core/$1"
  echo -n "dev_config=ondrel/$1" >"$core/$1/control"
  echo 1 >"$core/$1/enable"
  wait_for has_uio "$1" || echo "init: no uio device for $1" >>"$out.notes"
  /kernel-drive "$uio" "/cases/$2" >"$out.drive" 2>>"$out.notes" &
  drive=$!
  mkdir "$tpg/lun/lun_0"
  ln -s "$core/$1" "$tpg/lun/lun_0/drive"
  wait_for has_sg || echo "init: no sg device for $1" >>"$out.notes"
  node="/dev/$node"
  echo "$node" >"$out.node"
  # From here on the commands are the program's.
  kill -USR1 "$drive"
}

drive_down() {
  rm "$tpg/lun/lun_0/drive"
  rmdir "$tpg/lun/lun_0"
  kill -TERM "$drive"
  wait "$drive"
  rmdir "$core/$1"
}

# The program is stopped while the drive holds the command, and continued before
# the drive answers it.
run_stopped_and_continued() {
  /guest-update "/cases/$1" >"$out.transcript" &
  program=$!
  wait_for noted "holding program_flash" || echo "init: the drive held nothing" >>"$out.notes"
  kill -STOP "$program"
  echo "stopped the program" >>"$out.steps"
  sleep 1
  noted "answering program_flash" && echo "init: the drive answered before the program was continued" >>"$out.notes"
  kill -CONT "$program"
  echo "continued the program" >>"$out.steps"
  wait "$program"
}

run_case() {
  out="/out/$1"
  drive_up "$1" "$3"
  case "$2" in
    root) /guest-update "/cases/$3" >"$out.transcript" ;;
    cdrom-member)
      chgrp cdrom "$node" && chmod 660 "$node"
      su -s /bin/sh ondrel -c "/guest-update /cases/$3" >"$out.transcript" ;;
    stopped-and-continued) run_stopped_and_continued "$3" ;;
    access-check)
      chgrp cdrom "$node" && chmod 660 "$node"
      su -s /bin/sh visitor -c "/bin/bash /check-drive-access.sh" >"$out.check"
      echo "exit status $?" >>"$out.check" ;;
  esac
  drive_down "$1"
  for file in "$out".*; do
    echo "==> ${file#/out/}"
    cat "$file"
  done >/dev/ttyS1
}

mkdir /out
grep -v '^#' /cases/list | while read -r name how scenario; do
  echo "init: case $name"
  run_case "$name" "$how" "$scenario"
done
echo "==> end" >/dev/ttyS1
echo "every case has run" >/dev/ttyS1
poweroff -f
