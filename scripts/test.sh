#!/bin/bash
# Installs what is missing, builds everything and runs the whole test suite:
# the Windows build under Wine (on a private Xvfb display), then the native fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup.sh

cmake --preset win >/dev/null
cmake --build --preset win

export WINEPREFIX=$root/build/win/wineprefix
ZRX_OWN_DISPLAY=1
. scripts/xvfb.sh
zrx_start_display
zrx_prepare_prefix
status=0
ctest --preset win -j2 || status=$?

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz -j2 || status=$?
exit $status
