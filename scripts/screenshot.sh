#!/bin/sh
# Saves the X display as a PNG: screenshot.sh <target, Unix or Z:\ path>
target=$1
case "$target" in
  [Zz]:*) target=$(printf '%s' "$target" | cut -c3- | tr '\\' '/') ;;
esac
mkdir -p "$(dirname "$target")"
exec import -display "${DISPLAY:-:0}" -window root "$target"
