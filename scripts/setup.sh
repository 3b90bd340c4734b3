#!/usr/bin/env bash
# Installs the Debian packages ZEB Ondrel needs. Safe to run again: it only calls
# apt when something is missing.
#
#   bash scripts/setup.sh run    what building, running and installing the program need
#   bash scripts/setup.sh        that, and what the tests, the benchmarks and the checks need
set -euo pipefail

run_packages=(
  build-essential cmake ninja-build pkg-config
  nlohmann-json3-dev
  qt6-base-dev libgl-dev qt6-wayland
  libsystemd-dev libxcb1-dev libwayland-dev
  fonts-liberation2 fonts-arkpandora fontconfig
  librsvg2-bin
)

test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  libsgutils2-dev dbus-daemon
  xvfb xauth x11-utils xdotool imagemagick openbox libx11-dev procps
  qemu-system-x86 busybox-static bash-static cpio
  desktop-file-utils appstream dpkg-dev file
  clang-14 libfuzzer-14-dev
  mingw-w64 g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest
  wine wine32:i386
)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${#missing[@]} Debian packages and what they need: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
  # Wine runs 32-bit Windows programs with the i386 architecture's packages.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
  fi
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
