#!/usr/bin/env bash
# Inside the demo's own session bus (scripts/run.sh --demo): a keyring of the
# demo's own, unlocked, with its files in the demo profile, then the demo
# program, which serves the management server and runs the client. Signals
# reach the demo program, which hands them to the client.
set -euo pipefail
: "${VEXLO_DEMO_PROGRAM:?}" "${VEXLO_DEMO_CLIENT:?}" "${VEXLO_DEMO_PROFILE:?}"
# In the demo's own network namespace (scripts/run.sh) the loopback starts
# down.
if [[ "${VEXLO_DEMO_NETNS:-}" == 1 ]]; then
  PATH="$PATH:/usr/sbin:/sbin" ip link set lo up
fi
keyring_home="$VEXLO_DEMO_PROFILE-keyring"
rm -rf "$keyring_home"
mkdir -p "$keyring_home/data" "$keyring_home/runtime"
chmod 700 "$keyring_home/runtime"
export XDG_DATA_HOME="$keyring_home/data" XDG_RUNTIME_DIR="$keyring_home/runtime"
# The keyring's password is the demo's own, given on standard input only.
printf 'vexlo-demo' | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null
exec "$VEXLO_DEMO_PROGRAM" --client "$VEXLO_DEMO_CLIENT" --profile "$VEXLO_DEMO_PROFILE" "$@"
