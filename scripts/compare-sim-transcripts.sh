#!/usr/bin/env bash
# Runs every scenario with the Linux build's ondrel-sim and with the Windows
# build's ondrel-sim.exe under Wine, and fails unless each pair of transcripts is
# byte for byte the same and both runs end with the same exit code.
#
#   bash scripts/compare-sim-transcripts.sh LINUX_SIM WINDOWS_SIM WINE_PREFIX SCENARIOS WORK
set -euo pipefail
if (($# != 5)); then
  echo "usage: $0 LINUX_SIM WINDOWS_SIM WINE_PREFIX SCENARIOS WORK" >&2
  exit 2
fi
linux_sim="$1"
windows_sim="$2"
prefix="$3"
scenarios="$4"
work="$5"
here="$(cd "$(dirname "$0")" && pwd)"

rm -rf "$work"
mkdir -p "$work/linux" "$work/windows"
failed=0
compared=0
for scenario in "$scenarios"/*.json; do
  name="$(basename "$scenario" .json)"
  linux_status=0
  windows_status=0
  "$linux_sim" "$scenario" >"$work/linux/$name.jsonl" 2>"$work/linux/$name.err" || linux_status=$?
  bash "$here/wine-run.sh" "$prefix" "$windows_sim" "$scenario" \
    >"$work/windows/$name.jsonl" 2>"$work/windows/$name.err" || windows_status=$?
  # A run that did not even start writes nothing: an empty transcript never matches.
  if [ ! -s "$work/linux/$name.jsonl" ]; then
    echo "compare-sim-transcripts: $name: the Linux run wrote no transcript" >&2
    failed=$((failed + 1))
  elif [ "$linux_status" != "$windows_status" ]; then
    echo "compare-sim-transcripts: $name: exit code $windows_status on Windows, $linux_status on Linux" >&2
    failed=$((failed + 1))
  elif ! cmp -s "$work/linux/$name.jsonl" "$work/windows/$name.jsonl"; then
    echo "compare-sim-transcripts: $name: the transcripts differ:" >&2
    diff "$work/linux/$name.jsonl" "$work/windows/$name.jsonl" | head -n 10 >&2 || true
    failed=$((failed + 1))
  fi
  compared=$((compared + 1))
done
if ((compared == 0)); then
  echo "compare-sim-transcripts: no scenario in $scenarios" >&2
  exit 1
fi
echo "compare-sim-transcripts: $((compared - failed)) passed, $failed failed"
((failed == 0))
