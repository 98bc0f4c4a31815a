#!/bin/sh
# Decode rate of PX_DDS's block decoder against ImageMagick on the same BC1 (DXT1) and BC3
# (DXT5) files, measured in one run. Usage: tests/modules/graphic/run_dds_benchmark.sh build/gfxa
# (after building the tree; the files come from its fixtures).
set -e
tree=$(cd "${1:?build tree}" && pwd)
root=$(cd "$(dirname "$0")/../../.." && pwd)
fixtures="$tree/fixtures/graphic"

ours=$("$root/scripts/wine-run.sh" "$tree/wineprefix" "$tree/tests-bin/graphic_dds_benchmark.exe" \
    "Z:$fixtures/bench_dxt1.dds" "Z:$fixtures/bench_dxt5.dds")

echo "format  ours MP/s  ImageMagick MP/s  ratio"
for name in dxt1 dxt5; do
    file="$fixtures/bench_$name.dds"
    line=$(echo "$ours" | grep "bench_$name.dds")
    megapixels=$(echo "$line" | awk '{print $2}')
    rate=$(echo "$line" | awk '{print $3}')
    rounds=5
    start=$(date +%s.%N)
    i=0
    while [ $i -lt $rounds ]; do
        convert "$file" -depth 8 rgba:- >/dev/null
        i=$((i + 1))
    done
    end=$(date +%s.%N)
    magick=$(echo "$megapixels $rounds $start $end" | awk '{printf "%.2f", $1 * $2 / ($4 - $3)}')
    label=$([ $name = dxt1 ] && echo BC1 || echo BC3)
    echo "$label $rate $magick" | awk '{printf "%-6s  %9.2f  %16.2f  %5.1fx\n", $1, $2, $3, $2 / $3}'
done
