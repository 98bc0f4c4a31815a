#!/bin/bash
# Runs one native fuzz target for longer than the test suite does:
#   scripts/fuzz.sh <target> [seconds]      (scripts/fuzz.sh --list shows the targets)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
if [ "${1:-}" = "--list" ] || [ -z "${1:-}" ]; then
  ctest --test-dir build/fuzz -N -L fuzz | sed -n 's/.*Test *#[0-9]*: //p'
  exit 0
fi
target=$1
seconds=${2:-600}
exe=$(find build/fuzz -type f -name "$target" -perm -u+x | head -n 1)
[ -n "$exe" ] || { echo "no fuzz target $target"; exit 2; }
mkdir -p "build/fuzz/corpus/$target"
exec "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 "build/fuzz/corpus/$target"
