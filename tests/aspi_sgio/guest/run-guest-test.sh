#!/usr/bin/env bash
# Boots a small Linux guest under QEMU (software emulation) with an IDE/ATAPI
# CD-ROM holding a medium, a virtio-scsi disk, and two virtio-scsi CD-ROMs, one
# with a medium and one empty; runs the statically linked probe on them and
# compares its transcript with the expected one.
# usage: run-guest-test.sh KERNEL_DIR PROBE EXPECTED_TRANSCRIPT WORK_DIR
set -euo pipefail
kernel="$1"
probe="$2"
expected="$3"
work="$4"
here="$(cd "$(dirname "$0")" && pwd)"
busybox=/bin/busybox  # from busybox-static: the guest has no shared libraries

rm -rf "$work"
mkdir -p "$work/initramfs/bin" "$work/initramfs/proc" "$work/initramfs/sys" "$work/initramfs/dev"
cp "$busybox" "$work/initramfs/bin/busybox"
cp "$here/init.sh" "$work/initramfs/init"
cp "$here/start-guest.sh" "$work/initramfs/"
cp "$probe" "$work/initramfs/probe"
mkdir "$work/initramfs/modules"
for module in $(cat "$kernel/modules/load-order"); do cp "$kernel/modules/$module.ko" "$work/initramfs/modules/"; done
cp "$kernel/modules/load-order" "$work/initramfs/modules/"
chmod 755 "$work/initramfs/init" "$work/initramfs/probe"
(cd "$work/initramfs" && find . | cpio -o -H newc --quiet | gzip -1 >"$work/initramfs.cpio.gz")

# A medium is any image of whole 2048-byte sectors.
truncate -s 2M "$work/medium.iso"
truncate -s 4M "$work/disk.img"

status=0
timeout 100 qemu-system-x86_64 -accel tcg -m 256 -smp 1 -nodefaults -display none -no-reboot \
  -kernel "$kernel/vmlinuz" -initrd "$work/initramfs.cpio.gz" \
  -append "console=ttyS0 panic=-1 quiet sg_devices=4" \
  -serial "file:$work/console.log" -serial "file:$work/transcript.raw" \
  -drive if=none,id=atapi,media=cdrom,format=raw,readonly=on,file="$work/medium.iso" \
  -device ide-cd,drive=atapi,bus=ide.0,unit=0,ver=ODR1 \
  -device virtio-scsi-pci,id=vscsi \
  -drive if=none,id=empty,media=cdrom \
  -device scsi-cd,drive=empty,bus=vscsi.0,scsi-id=3,lun=0,vendor=ONDREL,product=EMPTY-TRAY,ver=3.00 \
  -drive if=none,id=loaded,media=cdrom,format=raw,readonly=on,file="$work/medium.iso" \
  -device scsi-cd,drive=loaded,bus=vscsi.0,scsi-id=1,lun=0,vendor=ONDREL,product=LOADED,ver=1.00 \
  -drive if=none,id=disk,format=raw,file="$work/disk.img" \
  -device scsi-hd,drive=disk,bus=vscsi.0,scsi-id=0,lun=0 || status=$?

tr -d '\r' <"$work/transcript.raw" >"$work/transcript.txt"
if [ "$status" != 0 ] || ! diff -u "$expected" "$work/transcript.txt"; then
  echo "guest test failed (QEMU exit status $status); guest console:"
  tail -n 40 "$work/console.log"
  exit 1
fi
echo "guest transcript matches $(wc -l <"$expected") expected lines"
