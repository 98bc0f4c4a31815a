#!/bin/bash
# Installs what is missing, builds Zorix and runs it under Wine. With no $DISPLAY it runs on a
# private Xvfb for a few seconds and saves a screenshot to build/win/screenshots/run.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup.sh
cmake --preset win >/dev/null
cmake --build --preset win --target zrx_dist zrxdrive

export WINEPREFIX=$root/build/win/wineprefix-run
headless=0
[ -z "${DISPLAY:-}" ] && headless=1
. scripts/xvfb.sh
zrx_start_display
zrx_prepare_prefix
if [ $headless = 0 ]; then
  exec wine "$root/build/win/dist/ZRX.exe" "$@"
fi
# No display of the user's: start it on the private one, photograph it once it runs, close it.
mkdir -p build/win/screenshots
wine "$root/build/win/tests-bin/zrxdrive.exe" "$(winepath -w "$root/build/win/dist/ZRX.exe")" --args "$*" \
  --wait "${ZRX_RUN_MS:-2000}" --screenshot "$(winepath -w "$root/build/win/screenshots/run.png")" --close
echo "Screenshot: build/win/screenshots/run.png"
