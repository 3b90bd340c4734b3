#!/usr/bin/env bash
# Runs a Windows program under Wine, in a Wine prefix of the build tree that is
# made on first use.
#
#   bash scripts/wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
set -euo pipefail
if (($# < 2)); then
  echo "usage: $0 PREFIX PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi
prefix="$1"
shift
# No Mono or Gecko installer; no Wine chatter on standard error. Wine has an ASPI
# layer of its own: a wnaspi32.dll that a program loads must be ours.
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;wnaspi32=n"
mkdir -p "$prefix"
# Tests run in parallel: one of them makes the prefix, the others wait for it.
# Wine's background services outlive the program that started them and keep what
# it had open: they start here, holding none of the caller's output (so that
# whoever reads the program's output, CTest or the build, sees its end) and not
# the lock.
(
  flock 9
  [ -f "$prefix/system.reg" ] || wineboot --init </dev/null >/dev/null 2>&1 9>&-
  wine cmd.exe /c exit 0 </dev/null >/dev/null 2>&1 9>&-
) 9>"$prefix.lock"
exec wine "$@"
