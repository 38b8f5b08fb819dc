#!/usr/bin/env bash
# Installs what is missing, builds and runs vexloclient (arguments pass through).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-configs.sh
bash scripts/install-deps.sh
bash scripts/build.sh "$VEXLO_RELEASE_DIR" "${VEXLO_RELEASE_CONFIG[@]}" -- vexloclient
exec "./$VEXLO_RELEASE_DIR/vexloclient" "$@"
