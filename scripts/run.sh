#!/bin/bash
# Installs what is missing, builds Zorix and runs it under Wine. With no $DISPLAY it runs on a
# private Xvfb for a few seconds and saves a screenshot to build/win/screenshots/run.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup.sh
cmake --preset win >/dev/null
cmake --build --preset win --target zrx_dist

export WINEPREFIX=$root/build/win/wineprefix-run
headless=0
[ -z "${DISPLAY:-}" ] && headless=1
. scripts/xvfb.sh
zrx_start_display
zrx_prepare_prefix
if [ $headless = 0 ]; then
  exec wine "$root/build/win/dist/ZRX.exe" "$@"
fi
wine "$root/build/win/dist/ZRX.exe" "$@" &
pid=$!
sleep "${ZRX_RUN_SECONDS:-8}"
mkdir -p build/win/screenshots
import -window root build/win/screenshots/run.png
echo "Screenshot: build/win/screenshots/run.png"
kill $pid 2>/dev/null || true
