#!/bin/busybox sh
# /init of the test guest: loads the drivers, waits for the SCSI generic devices,
# runs the probe with its transcript on the second serial port, and powers off.
. /start-guest.sh

# The devices appear after their drivers load (allow 30 s on a busy machine);
# sg_devices comes from the kernel command line.
waited=0
while [ "$(ls /sys/class/scsi_generic 2>/dev/null | wc -l)" -lt "${sg_devices:-1}" ] && [ "$waited" -lt 600 ]; do
  sleep 0.05
  waited=$((waited + 1))
done

/probe >/dev/ttyS1 2>&1
echo "init: probe exited with status $?"
poweroff -f
