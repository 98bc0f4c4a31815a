#!/bin/bash
# Runs the drive bar's end-to-end test in a Wine prefix of its own, with fake drives: a floppy
# F:, a disc drive R:, a network drive N: (folders with a volume label each) and a removable U:
# whose folder the test makes and removes to play a stick arriving and leaving.
#   fake_drives.sh <build dir> <test program> [test arguments...]
set -eu
build=$(cd "$1" && pwd); shift
program=$1; shift
# The test's scratch folders and its program copy come from the build tree, whoever runs this.
export ZRX_BUILD_DIR=${ZRX_BUILD_DIR:-$build} ZRX_DIST_DIR=${ZRX_DIST_DIR:-$build/dist}
export ZRX_SOURCE_DIR=${ZRX_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
export WINEPREFIX=$build/wineprefix-drives WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix $WINEPREFIX ..."
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true

fake=$build/fake-drives
rm -rf "$fake"
mkdir -p "$fake/floppy" "$fake/cdrom/disc" "$fake/net/shared"
printf 'FLOPPYVOL\n' > "$fake/floppy/.windows-label"
printf 'DISCVOL\n' > "$fake/cdrom/.windows-label"
printf 'NETVOL\n' > "$fake/net/.windows-label"
devices=$WINEPREFIX/dosdevices
for letter in a b d e f g h i j k l m n o p q r s t u v w x y; do
  rm -f "$devices/$letter:" "$devices/$letter::"
done
ln -s "$fake/floppy" "$devices/f:"
ln -s "$fake/cdrom" "$devices/r:"
ln -s "$fake/net" "$devices/n:"
ln -s "$fake/stick" "$devices/u:"   # no folder yet: the stick is not in
wine reg add 'HKLM\Software\Wine\Drives' /v 'f:' /d floppy /f >/dev/null 2>&1
wine reg add 'HKLM\Software\Wine\Drives' /v 'u:' /d floppy /f >/dev/null 2>&1
wine reg add 'HKLM\Software\Wine\Drives' /v 'r:' /d cdrom /f >/dev/null 2>&1
wine reg add 'HKLM\Software\Wine\Drives' /v 'n:' /d network /f >/dev/null 2>&1
# The mount manager reads the drives when it starts.
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
wineserver -p >/dev/null 2>&1 </dev/null || true
wine cmd /c exit >/dev/null 2>&1 </dev/null || true

export ZRX_FAKE_DRIVES="Z:${fake//\//\\}"
status=0
wine "$program" "$@" || status=$?
wineserver -k >/dev/null 2>&1 || true
exit $status
