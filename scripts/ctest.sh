#!/bin/bash
# Runs ctest for an already built Windows tree with its Wine prefix and a private Xvfb:
#   scripts/ctest.sh build/win [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$(cd "$1" && pwd); shift
export WINEPREFIX=$tree/wineprefix
ZRX_OWN_DISPLAY=1
. scripts/xvfb.sh
zrx_start_display
zrx_prepare_prefix
ctest --test-dir "$tree" --output-on-failure "$@"
