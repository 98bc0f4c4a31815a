#!/bin/sh
# Decode rate of PX_DDS's block decoder on BC1 (DXT1), BC3 (DXT5) and BC7 files, against two
# baselines measured in the same run: writing the same output bytes (a memset), and ImageMagick
# decoding the same file (BC1 and BC3; it does not read BC7). Usage:
#   tests/modules/graphic/run_dds_benchmark.sh build/win   (after building the tree; the files come from its fixtures)
set -e
tree=$(cd "${1:?build tree}" && pwd)
root=$(cd "$(dirname "$0")/../../.." && pwd)
fixtures="$tree/fixtures/graphic"

ours=$("$root/scripts/wine-run.sh" "$tree/wineprefix" "$tree/tests-bin/graphic_dds_benchmark.exe" \
    "Z:$fixtures/bench_dxt1.dds" "Z:$fixtures/bench_dxt5.dds" "Z:$fixtures/bench_bc7.dds")

# memset: the output bytes written into one buffer kept between rounds; fresh: into a new buffer
# each round, as the decoder allocates its pictures (under Wine the allocation costs the most).
echo "format  decode MP/s  memset MP/s  decode/memset  fresh MP/s  decode/fresh  ImageMagick MP/s  decode/ImageMagick"
for name in dxt1 dxt5 bc7; do
    file="$fixtures/bench_$name.dds"
    line=$(echo "$ours" | grep "bench_$name.dds")
    megapixels=$(echo "$line" | awk '{print $2}')
    rate=$(echo "$line" | awk '{print $3}')
    fill=$(echo "$line" | awk '{print $4}')
    fresh=$(echo "$line" | awk '{print $5}')
    magick=-
    if [ $name != bc7 ]; then
        rounds=5
        start=$(date +%s.%N)
        i=0
        while [ $i -lt $rounds ]; do
            convert "$file" -depth 8 rgba:- >/dev/null
            i=$((i + 1))
        done
        end=$(date +%s.%N)
        magick=$(echo "$megapixels $rounds $start $end" | awk '{printf "%.2f", $1 * $2 / ($4 - $3)}')
    fi
    label=$(case $name in dxt1) echo BC1;; dxt5) echo BC3;; *) echo BC7;; esac)
    echo "$label $rate $fill $fresh $magick" | awk '{
        im = ($5 == "-") ? "-" : sprintf("%.2f", $5);
        ratio = ($5 == "-") ? "-" : sprintf("%.2f", $2 / $5);
        printf "%-6s  %11.2f  %11.2f  %13.4f  %10.2f  %12.2f  %16s  %18s\n", $1, $2, $3, $2 / $3, $4, $2 / $4, im, ratio }'
done
