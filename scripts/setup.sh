#!/bin/sh
# Installs what building and testing Zorix needs on Debian 12, then checks that every command the
# scripts and the build call is there:
#   scripts/setup.sh              install what is missing (apt, without recommended packages), check
#   scripts/setup.sh --check      only check; names each missing command and exits 1
#   scripts/setup.sh --commands   prints the table below ("command package" per line)
set -eu

# Every command called by scripts/ and the build, with the package whose files provide it. Apt
# brings no recommended packages here, so each one is named: Debian's wine64 alone has no `wine`
# (the wine package adds it, with wineboot, wineserver and winepath).
command_table="
cmake cmake
ctest cmake
ninja ninja-build
ccache ccache
x86_64-w64-mingw32-gcc-posix gcc-mingw-w64-x86-64-posix
x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
x86_64-w64-mingw32-windres binutils-mingw-w64-x86-64
wine wine
wineboot wine
wineserver wine
winepath wine
Xvfb xvfb
xdpyinfo x11-utils
xdotool xdotool
convert imagemagick-6.q16
import imagemagick-6.q16
python3 python3-minimal
clang-14 clang-14
clang++-14 clang-14
zip zip
"
# What the build reads that is not a command: GoogleTest's sources (built with the cross compiler)
# and the libFuzzer runtime of clang-14. Shell patterns, one per line, with their package.
file_table="
/usr/src/googletest/CMakeLists.txt googletest
/usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a libclang-rt-14-dev
"
# Named on their own: wine's 64-bit half, ImageMagick as a whole, Python with its whole library.
extra_packages="wine64 imagemagick python3"

# Prints "kind name package" for each command or file that is not there.
missing_items() {
  echo "$command_table" | while read -r cmd pkg; do
    [ -n "$cmd" ] || continue
    command -v "$cmd" >/dev/null 2>&1 || echo "command $cmd $pkg"
  done
  echo "$file_table" | while read -r pattern pkg; do
    [ -n "$pattern" ] || continue
    found=0
    for f in $pattern; do [ -f "$f" ] && found=1; done
    [ $found = 1 ] || echo "file $pattern $pkg"
  done
}

check() {
  missing=$(missing_items)
  [ -z "$missing" ] && return 0
  echo "$missing" | while read -r kind name pkg; do
    echo "setup: missing $kind '$name' (from the Debian package $pkg)" >&2
  done
  echo "setup: install what is named above (or run scripts/setup.sh as root) and try again" >&2
  return 1
}

case "${1:-}" in
  --check) check; exit $? ;;
  --commands) echo "$command_table" | sed '/^$/d'; exit 0 ;;
  "") ;;
  *) echo "usage: scripts/setup.sh [--check|--commands]" >&2; exit 2 ;;
esac

packages=$( (echo "$command_table"; echo "$file_table") | awk 'NF { print $2 }'; for p in $extra_packages; do echo "$p"; done)
packages=$(echo "$packages" | sort -u)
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
check
