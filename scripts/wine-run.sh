#!/bin/sh
# Runs a Windows program under Wine in the given private prefix: wine-run.sh PREFIX program args...
prefix=$1; shift
export WINEPREFIX="$prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine "$@"
