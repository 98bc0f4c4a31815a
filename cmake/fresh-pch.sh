#!/bin/sh
# Compiler launcher in front of ccache: removes a precompiled header before it is made again.
# GCC would otherwise read the old one while making the new one, which puts the old one's hash
# into the new one's cache key (every remake a miss) and can carry stale contents over.
prev=""
out=""
header=0
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  [ "$prev" = "-x" ] && [ "$arg" = "c++-header" ] && header=1
  prev=$arg
done
if [ $header = 1 ] && [ -n "$out" ]; then
  rm -f "$out"
fi
exec "$@"
