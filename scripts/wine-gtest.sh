#!/usr/bin/env bash
# Runs one GoogleTest program under Wine and judges it by its XML report as well
# as its exit code: a program that cannot start under Wine can end with 0 and
# without a word, and then writes no report.
#
#   bash scripts/wine-gtest.sh PREFIX PROGRAM REPORT.xml
set -euo pipefail
if (($# != 3)); then
  echo "usage: $0 PREFIX PROGRAM REPORT.xml" >&2
  exit 2
fi
prefix="$1"
program="$2"
report="$3"
here="$(cd "$(dirname "$0")" && pwd)"

rm -f "$report"
status=0
windows_report="$(bash "$here/wine-run.sh" "$prefix" winepath.exe -w "$report")"
bash "$here/wine-run.sh" "$prefix" "$program" --gtest_brief=1 --gtest_output="xml:$windows_report" || status=$?
if [ "$status" != 0 ]; then
  echo "wine-gtest: $(basename "$program") ended with $status" >&2
  exit 1
fi
[ -s "$report" ] || { echo "wine-gtest: $(basename "$program") wrote no report" >&2; exit 1; }

# The report's first <testsuites> element counts the tests that ran and failed.
summary="$(grep -m1 -o '<testsuites [^>]*>' "$report")"
count() { sed -n "s/.* $1=\"\([0-9]*\)\".*/\1/p" <<<"$summary"; }
tests="$(count tests)"
failures="$(count failures)"
errors="$(count errors)"
if [ -z "$tests" ] || [ "$tests" = 0 ]; then
  echo "wine-gtest: $(basename "$program") ran no test" >&2
  exit 1
fi
if [ "$failures" != 0 ] || [ "${errors:-0}" != 0 ]; then
  echo "wine-gtest: $(basename "$program"): $failures of $tests failed" >&2
  exit 1
fi
echo "wine-gtest: $(basename "$program"): $tests passed"
