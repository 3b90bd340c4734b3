# Sourced first by the /init of every test guest: the busybox applets, /proc, /sys
# and /dev, and the modules of /modules/load-order in that order.
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev

for module in $(cat /modules/load-order); do
  insmod "/modules/$module.ko" || echo "init: cannot load $module"
done
