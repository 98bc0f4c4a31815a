# Sourced: starts a private Xvfb when asked to (ZRX_OWN_DISPLAY=1) or when there is no $DISPLAY,
# and stops it on exit together with the Wine server of $WINEPREFIX.
zrx_start_display() {
  if [ -z "${DISPLAY:-}" ] || [ "${ZRX_OWN_DISPLAY:-0}" = 1 ]; then
    n=$(( 90 + $$ % 100 ))
    while [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
    Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    ZRX_XVFB_PID=$!
    export DISPLAY=:$n
    i=0
    while ! xdpyinfo >/dev/null 2>&1 && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    ZRX_OWN_DISPLAY=1
  fi
  trap zrx_stop_display EXIT INT TERM
}
zrx_stop_display() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 || true
  [ -n "${ZRX_XVFB_PID:-}" ] && kill "$ZRX_XVFB_PID" 2>/dev/null || true
}
# Creates the Wine prefix once (the first start takes half a minute) and keeps its server alive.
zrx_prepare_prefix() {
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix $WINEPREFIX ..."
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
  fi
  wineserver -p >/dev/null 2>&1 </dev/null || true
  # Start Wine's own background processes now, away from the test runner's pipes: a test
  # program that started them would leave its output pipe open after it ended.
  wine cmd /c exit >/dev/null 2>&1 </dev/null || true
}
