#!/bin/bash
# Installs what is missing, builds everything and runs the whole test suite: the Windows build
# under Wine (on a private Xvfb display), then the native fuzz runs. Compiles go through ccache
# (its cache outlives the clone: ~/.cache/ccache); each stage's time is printed as it ends and
# again in a summary at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# Stage clock: wall time, and the CPU time (user+sys) of the commands the stage waited for, read
# with the shell's own `times` (other work on the machine does not count in it).
clock=$(mktemp)
summary=()
cpu_seconds() {
  awk 'NR == 2 { n = 0; for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); n += t[1] * 60 + t[2] } printf "%d", n }' "$clock"
}
min_sec() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }
stage() {
  stage_name=$1
  stage_wall=$SECONDS
  times >"$clock"
  stage_cpu=$(cpu_seconds)
  echo "==> $stage_name"
}
stage_done() {
  times >"$clock"
  local cpu=$(($(cpu_seconds) - stage_cpu)) wall=$((SECONDS - stage_wall)) line
  line=$(printf '%-18s %8s wall %8s CPU' "$stage_name" "$(min_sec $wall)" "$(min_sec $cpu)")
  summary+=("$line")
  echo "<== $line"
}
print_summary() {
  echo "Stage times (minutes and seconds):"
  for line in "${summary[@]}"; do echo "  $line"; done
  printf '  %-18s %8s wall\n' "total" "$(min_sec $SECONDS)"
  if command -v ccache >/dev/null 2>&1 && [ -s "${CCACHE_STATSLOG:-/nonexistent}" ]; then
    echo "Compiler cache of this run ($(ccache -k cache_dir)):"
    ccache --show-log-stats | sed '/^Local storage:$/d; s/^/  /'
  fi
  rm -f "$clock"
}

stage "set-up"
scripts/setup.sh
stage_done
trap print_summary EXIT

# This run's own cache counters, apart from other builds that share the cache.
mkdir -p build
export CCACHE_STATSLOG=$root/build/ccache-stats.log
rm -f "$CCACHE_STATSLOG"

stage "configure+build"
cmake --preset win >/dev/null
cmake --build --preset win --target all release_zip
stage_done

stage "Wine tests"
export WINEPREFIX=$root/build/win/wineprefix
ZRX_OWN_DISPLAY=1
. scripts/xvfb.sh
zrx_start_display
trap 'zrx_stop_display; print_summary' EXIT
trap 'exit 130' INT TERM
zrx_prepare_prefix
status=0
ctest --preset win -j2 || status=$?
stage_done

stage "fuzz build"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
stage_done

stage "fuzz runs"
ctest --preset fuzz -j2 || status=$?
stage_done
exit $status
