#!/usr/bin/env bash
# The newcomer's demo session (scripts/run.sh --demo): a folder of its own
# beside the demo profile, a session bus of its own whose socket lies there,
# in a user and network namespace of the demo's own where the system allows
# one (its loopback only; X and sound are reached by their sockets' paths),
# else with a one-line note that meetings cannot be joined. Inside the bus:
# a keyring of the demo's own, unlocked, then the demo program, which serves
# the management server and runs the client. The services the bus starts
# (the keyring, the accessibility bus, GSettings) keep their files in the
# session's folder, which goes when the demo ends, also by Ctrl+C: nothing
# stays behind in the home folder or /tmp. Signals reach the demo program,
# which hands them to the client.
set -euo pipefail
: "${VEXLO_DEMO_PROGRAM:?}" "${VEXLO_DEMO_CLIENT:?}" "${VEXLO_DEMO_PROFILE:?}"
cd "$(dirname "$0")/.."

if [[ "${1:-}" == "--inside" ]]; then
  shift
  # In the demo's own network namespace the loopback starts down.
  if [[ "${VEXLO_DEMO_NETNS:-}" == 1 ]]; then
    PATH="$PATH:/usr/sbin:/sbin" ip link set lo up
  fi
  mkdir -p "$XDG_DATA_HOME/keyrings"
  # The keyring's password is the demo's own, given on standard input only.
  printf 'vexlo-demo' | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null
  exec "$VEXLO_DEMO_PROGRAM" --client "$VEXLO_DEMO_CLIENT" --profile "$VEXLO_DEMO_PROFILE" "$@"
fi

session="$(realpath -m "$VEXLO_DEMO_PROFILE")-session"
rm -rf "$session"
mkdir -p "$session/runtime" "$session/cache" "$session/data" "$session/config"
chmod 700 "$session/runtime"
trap 'rm -rf "$session"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# The sound server and a Wayland display named relative to the user's
# runtime folder are reached by their paths from the session's own.
runtime="${XDG_RUNTIME_DIR:-/run/user/$(id -u)}"
if [[ -z "${PULSE_SERVER:-}" && -S "$runtime/pulse/native" ]]; then
  export PULSE_SERVER="unix:$runtime/pulse/native"
fi
if [[ -n "${WAYLAND_DISPLAY:-}" && "$WAYLAND_DISPLAY" != /* ]]; then
  export WAYLAND_DISPLAY="$runtime/$WAYLAND_DISPLAY"
fi
export XDG_RUNTIME_DIR="$session/runtime" XDG_CACHE_HOME="$session/cache" XDG_DATA_HOME="$session/data" \
  XDG_CONFIG_HOME="$session/config"
unset DBUS_SESSION_BUS_ADDRESS
cat >"$session/bus.conf" <<BUS
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:dir=$session/runtime</listen>
  <auth>EXTERNAL</auth>
  <standard_session_servicedirs/>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
BUS
bus=(dbus-run-session --config-file="$session/bus.conf" -- bash scripts/demo-session.sh --inside "$@")
if unshare --user --map-root-user --net true 2>/dev/null; then
  export VEXLO_DEMO_NETNS=1
  unshare --user --map-root-user --net -- "${bus[@]}"
elif [[ "$(id -u)" == 0 ]] && unshare --net true 2>/dev/null; then
  # Root may make a network namespace without a user namespace.
  export VEXLO_DEMO_NETNS=1
  unshare --net -- "${bus[@]}"
else
  echo "demo-session: no user and network namespace here, so no meeting server on port 443: meetings cannot be joined"
  "${bus[@]}"
fi
