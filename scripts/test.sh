#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test.
# test.sh [build-dir [cmake options...]]: another folder and other options
# (e.g. `test.sh build-plain -DVEXLO_SANITIZE=` for tests without sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-configs.sh
bash scripts/install-deps.sh
if [ $# -gt 0 ]; then
  dir="$1"; shift
  opts=("$@")
else
  dir="$VEXLO_TEST_DIR"
  opts=("${VEXLO_TEST_CONFIG[@]}")
fi
bash scripts/build.sh "$dir" "${opts[@]}"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
