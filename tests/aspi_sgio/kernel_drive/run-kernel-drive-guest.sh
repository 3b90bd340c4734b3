#!/usr/bin/env bash
# Boots a small Linux guest under QEMU (software emulation) in which the emulated
# ZEB drive is a SCSI device of the kernel, and runs the cases of cases/list on it
# (init.sh). Each case's files land in WORK_DIR/out, for check-kernel-drive-case.sh.
# usage: run-kernel-drive-guest.sh KERNEL_DIR DRIVE_HANDLER GUEST_PROGRAM WORK_DIR
set -euo pipefail
kernel="$1"
handler="$2"
program="$3"
work="$4"
here="$(cd "$(dirname "$0")" && pwd)"
cases="$here/cases"
busybox=/bin/busybox          # from busybox-static: the guest has no shared libraries
bash_static=/bin/bash-static  # the drive-access check is a bash script

# The guest program carries the program's logic and the SG_IO manager, never the emulator.
if nm -C "$program" | grep -q 'emu::Emulator::'; then
  echo "$program carries the emulated ASPI manager"
  exit 1
fi

rm -rf "$work"
root="$work/initramfs"
mkdir -p "$root/bin" "$root/proc" "$root/sys" "$root/dev" "$root/etc" "$root/home" "$root/modules" "$root/cases"
cp "$busybox" "$root/bin/busybox"
cp "$bash_static" "$root/bin/bash"
cp "$here/init.sh" "$root/init"
cp "$here/../guest/start-guest.sh" "$root/"
strip -o "$root/kernel-drive" "$handler"
strip -o "$root/guest-update" "$program"
cp "$here/../../../aspi/sgio/check-drive-access.sh" "$root/check-drive-access.sh"
cp "$cases"/list "$cases"/*.json "$root/cases/"
for module in $(cat "$kernel/modules/load-order-target"); do cp "$kernel/modules/$module.ko" "$root/modules/"; done
cp "$kernel/modules/load-order-target" "$root/modules/load-order"
# ondrel is in the cdrom group, visitor is not.
printf 'root:x:0:0::/:/bin/sh\nondrel:x:1000:1000::/home:/bin/sh\nvisitor:x:1001:1001::/home:/bin/sh\n' >"$root/etc/passwd"
printf 'root:x:0:\ncdrom:x:24:ondrel\nondrel:x:1000:\nvisitor:x:1001:\n' >"$root/etc/group"
chmod 755 "$root/init"
(cd "$root" && find . | cpio -o -H newc --quiet | gzip -1 >"$work/initramfs.cpio.gz")

status=0
timeout 200 qemu-system-x86_64 -accel tcg -m 256 -smp 1 -nodefaults -display none -no-reboot \
  -kernel "$kernel/vmlinuz" -initrd "$work/initramfs.cpio.gz" \
  -append "console=ttyS0 panic=-1 quiet" \
  -serial "file:$work/console.log" -serial "file:$work/cases.raw" || status=$?

# The second serial port carries each case's files, each after a line "==> NAME".
mkdir "$work/out"
tr -d '\r' <"$work/cases.raw" | awk -v dir="$work/out" '/^==> / { file = dir "/" substr($0, 5); next } { print > file }'
if [ "$status" != 0 ] || [ ! -f "$work/out/end" ]; then
  echo "the guest did not run every case (QEMU exit status $status); guest console:"
  tail -n 40 "$work/console.log"
  exit 1
fi
echo "the guest ran every case in $(grep -vc '^#' "$cases/list") drive lifetimes"
