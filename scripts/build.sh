#!/usr/bin/env bash
# build.sh <build-dir> [cmake options...] [-- targets...]: configures (once)
# and builds; with targets after "--" builds only those.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$1"; shift
opts=(); targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then shift; targets=("$@"); break; fi
  opts+=("$1"); shift
done
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "${opts[@]}"
fi
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
else
  cmake --build "$dir" -j "$(nproc)"
fi
