#!/usr/bin/env bash
# Installs what is missing, builds and runs vexloclient (arguments pass through).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build -DVEXLO_BUILD_TESTS=OFF -DVEXLO_BUILD_BENCH=OFF
exec ./build/vexloclient "$@"
