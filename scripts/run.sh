#!/usr/bin/env bash
# Installs what is missing, builds and runs vexloclient (arguments pass through).
#
# --demo: builds vexloclient and vexlo_demo and runs the newcomer's demo: a
# management server on 127.0.0.1 with a small organisation in it (people,
# contacts, meetings, conversations, workspaces, activities) and a demo
# account ("demo@vexlo.invalid", password "demo"), the meeting server beside
# it, a private profile in build-rel/demo/ that selects that server and
# account, and the client with that profile in a session bus of its own with
# its own unlocked keyring. The meeting server listens on 127.0.0.1:443, the
# port the client dials: where the system lets a user make a user and network
# namespace (root: a network namespace), the demo runs in one of its own (its
# loopback only; the X server is reached by its socket's path), else meetings
# cannot be joined. Its started meeting has a scripted participant that
# sends a moving picture and a tone and answers chat texts; the demo prints
# the meeting ID and PIN a guest types.
# The demo prints what to try before the client starts. Ctrl+C (or closing
# the window) ends everything.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-configs.sh
bash scripts/install-deps.sh
if [[ "${1:-}" == "--demo" ]]; then
  shift
  bash scripts/build.sh "$VEXLO_RELEASE_DIR" "${VEXLO_RELEASE_CONFIG[@]}" -- vexloclient vexlo_demo
  demo="$PWD/$VEXLO_RELEASE_DIR/demo"
  export VEXLO_DEMO_CLIENT="$PWD/$VEXLO_RELEASE_DIR/vexloclient"
  export VEXLO_DEMO_PROGRAM="$PWD/$VEXLO_RELEASE_DIR/vexlo_demo"
  export VEXLO_DEMO_PROFILE="$demo"
  exec bash scripts/demo-session.sh "$@"
fi
bash scripts/build.sh "$VEXLO_RELEASE_DIR" "${VEXLO_RELEASE_CONFIG[@]}" -- vexloclient
exec "./$VEXLO_RELEASE_DIR/vexloclient" "$@"
