#!/bin/sh
# Installs what building and testing Zorix needs on Debian 12 (skips apt when all is there).
set -eu
packages="cmake ninja-build g++-mingw-w64-x86-64-posix wine64 xvfb xdotool x11-utils imagemagick googletest clang-14 libclang-rt-14-dev python3 zip"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
fi
