#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
# test.sh [build-dir [cmake options...]]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
dir="${1:-build}"; [ $# -gt 0 ] && shift
bash scripts/build.sh "$dir" "$@"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
