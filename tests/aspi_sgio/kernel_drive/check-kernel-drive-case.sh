#!/usr/bin/env bash
# Checks one case of the kernel drive's guest run against what it should show:
# ondrel-sim's run of the same scenario (kernel-drive-check), or for the access
# check the explanation in cases/NAME.expected.
# usage: check-kernel-drive-case.sh CHECK WORK_DIR NAME HOW SCENARIO
set -uo pipefail
check="$1"
work="$2"
name="$3"
how="$4"
scenario="$5"
cases="$(cd "$(dirname "$0")" && pwd)/cases"
out="$work/out/$name"

failed=0
fail() { echo "FAIL $1"; failed=1; }

# The drive notes each delayed answer; anything else went wrong.
if grep -v '^kernel-drive: \(holding\|answering\) ' "$out.notes" 2>/dev/null | grep .; then
  fail "the guest noted the above"
fi
case "$how" in
  access-check)
    sed "s|@NODE@|$(cat "$out.node")|" "$cases/$name.expected" | diff -u - "$out.check" ||
      fail "not the drive-access check's explanation"
    ;;
  *)
    "$check" "$cases/$scenario" "$out.transcript" "$out.drive" || failed=1
    ;;
esac
if [ "$how" = stopped-and-continued ]; then
  printf 'stopped the program\ncontinued the program\n' | diff -u - "$out.steps" ||
    fail "the program was not stopped and continued while the drive held its command"
fi
exit "$failed"
