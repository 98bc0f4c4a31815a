#!/bin/bash
# The set-up check against a PATH that lacks one command at a time: it must stop and name that
# command (and no other); with every command there it must pass. Each command must also come from
# the package that set-up installs for it, read from the package's own file list.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
setup=$root/scripts/setup.sh
failures=0
checks=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

table=$(/bin/sh "$setup" --commands)
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT

# The commands whose absence went unnoticed before, and what the display and Wine steps call.
for needed in wine wineboot wineserver winepath Xvfb xdpyinfo xdotool ccache cmake ctest ninja python3 \
    clang-14 x86_64-w64-mingw32-g++-posix convert; do
  checks=$((checks + 1))
  grep -q "^$needed " <<<"$table" || fail "set-up does not check the command '$needed'"
done

# A PATH of links to exactly the commands in the table.
while read -r cmd pkg; do
  real=$(command -v "$cmd") || { fail "'$cmd' is not installed on this machine"; continue; }
  ln -s "$real" "$bin/$cmd"
done <<<"$table"

checks=$((checks + 1))
out=$(PATH=$bin /bin/sh "$setup" --check 2>&1)
[ $? = 0 ] && [ -z "$out" ] || fail "check fails with every command there: $out"

while read -r cmd pkg; do
  checks=$((checks + 1))
  [ -L "$bin/$cmd" ] || continue
  mv "$bin/$cmd" "$bin/.away"
  out=$(PATH=$bin /bin/sh "$setup" --check 2>&1)
  status=$?
  mv "$bin/.away" "$bin/$cmd"
  named=$(grep -c "missing command" <<<"$out")
  if [ $status = 0 ]; then
    fail "check passes without '$cmd'"
  elif ! grep -q "missing command '$cmd' (from the Debian package $pkg)" <<<"$out"; then
    fail "check without '$cmd' does not name it: $out"
  elif [ "$named" != 1 ]; then
    fail "check without '$cmd' names $named commands: $out"
  fi
done <<<"$table"

# Debian puts commands behind symlinks (alternatives, version suffixes): one path along the chain
# from /usr/bin must be a file of the named package.
listed_by() {
  local path=$1 pkg=$2 files hops=0 next
  files=$(dpkg-query -L "$pkg" 2>/dev/null) || return 1
  while [ $hops -lt 10 ]; do
    grep -qxF "$path" <<<"$files" && return 0
    [ -L "$path" ] || return 1
    next=$(readlink "$path")
    case $next in /*) path=$next ;; *) path=$(dirname "$path")/$next ;; esac
    path=$(realpath -sm "$path")
    hops=$((hops + 1))
  done
  return 1
}
while read -r cmd pkg; do
  checks=$((checks + 1))
  path=$(PATH=/usr/sbin:/usr/bin:/sbin:/bin command -v "$cmd") || { fail "'$cmd' is not in the system folders"; continue; }
  listed_by "$path" "$pkg" || fail "'$cmd' ($path) is not a file of the package $pkg that set-up installs for it"
done <<<"$table"

echo "$((checks - failures)) passed, $failures failed"
[ $failures = 0 ]
