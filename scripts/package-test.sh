#!/usr/bin/env bash
# package-test.sh [--no-build]: builds the Debian package (scripts/package.sh,
# its argument passed on) and tests it as root:
#  1. lintian reports no error, and the unpacked package holds the program
#     with Res beside it, bin/vexloclient leading to it, the desktop entry
#     (desktop-file-validate) that handles "q3x" links, the icons and the
#     AppStream metainfo (appstreamcli validate);
#  2. in a clean Debian 12 root made by debootstrap (minbase, from the
#     Debian mirror this machine's apt uses), `apt-get install ./<package>`
#     pulls in every dependency; then, on an Xvfb of this machine whose
#     socket the root sees, as a user of that root:
#     - `vexloclient` starts and shows its main window on the server
#       selection (a screenshot kept in build-rel/package-test/);
#     - `xdg-open "q3x://localhost:PORT/meet/?..."`, with xdg-utils and the
#       desktop entry registered as the handler (xdg-mime), as on a GNOME
#       desktop (through GIO), starts the installed program
#       with that link, whose server the server selection offers; it reaches
#       a TLS fixture server on this machine (pinned for "localhost" in the
#       user's profile), which logs the request.
# Skips step 2 with one line where the mirror cannot be reached.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-configs.sh
deb=$(bash scripts/package.sh "$@" | tail -1)
out="$PWD/$VEXLO_RELEASE_DIR/package-test"
# A root left mounted by a run that was killed is not removed through.
if grep -qF " $out/" /proc/self/mountinfo; then
  echo "package-test: $out still has mounts (an earlier run was killed): unmount them first" >&2
  exit 1
fi
rm -rf --one-file-system "$out"
mkdir -p "$out"
fail() {
  echo "package-test: FAIL: $*" >&2
  exit 1
}

# --- 1. The package's files ---------------------------------------------------
lintian --fail-on error "$deb" >"$out/lintian.txt" 2>&1 || {
  cat "$out/lintian.txt" >&2
  fail "lintian reports errors"
}
x="$out/unpacked"
dpkg-deb -x "$deb" "$x"
[ -x "$x/usr/lib/vexloclient/vexloclient" ] || fail "no program in usr/lib/vexloclient"
[ -d "$x/usr/lib/vexloclient/Res" ] || fail "no Res beside the program"
[ -f "$x/usr/lib/vexloclient/Res/vexlo-vexloclient-startup.desktop" ] || fail "no autostart template"
[ "$(readlink "$x/usr/bin/vexloclient")" = ../lib/vexloclient/vexloclient ] || fail "bin/vexloclient leads elsewhere"
entry="$x/usr/share/applications/com.vexlo.vexloclient.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate"
grep -qx 'Exec=vexloclient %u' "$entry" || fail "the entry does not pass the link"
grep -qx 'MimeType=x-scheme-handler/q3x;' "$entry" || fail "the entry does not handle q3x links"
for size in 16 22 24 32 48 64 128 256; do
  icon="$x/usr/share/icons/hicolor/${size}x${size}/apps/vexloclient.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
done
appstreamcli validate --no-net "$x/usr/share/metainfo/com.vexlo.vexloclient.metainfo.xml" >"$out/appstream.txt" 2>&1 || {
  cat "$out/appstream.txt" >&2
  fail "appstreamcli validate"
}
[ -z "$(find "$x" -path '*/DEBIAN' -prune -o -type l ! -exec test -e {} \; -print 2>/dev/null | grep -v 'libscrypt.so$\|libyuv.so$')" ] ||
  fail "dangling links in the package"
echo "package-test: the package's files pass"

# --- 2. A clean Debian 12 root ---------------------------------------------------
# The mirror that this machine's apt uses for Debian's main suite.
mirror=$(
  {
    sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/*.sources 2>/dev/null || true
    awk '$1 == "deb" { print $2 }' /etc/apt/sources.list 2>/dev/null || true
  } | grep -v security | head -1 || true
)
if [ -z "$mirror" ] || ! curl -sf -o /dev/null --max-time 20 "$mirror/dists/bookworm/Release"; then
  echo "package-test: SKIP the install test: the Debian mirror cannot be reached"
  exit 0
fi
root="$out/root"
mounted=()
xvfb=""
fixture=""
cleanup() {
  # Every step runs whatever failed before it: a kill of a process already
  # gone must not end the clean-up before the mounts go.
  set +e
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  [ -n "$fixture" ] && kill "$fixture" 2>/dev/null
  # The programs the root started, then its mounts.
  local pid
  for pid in /proc/[0-9]*; do
    pid="${pid#/proc/}"
    [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] && kill -9 "$pid" 2>/dev/null
  done
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[$i]}" 2>/dev/null || true; done
  # Never removes through a mount that is still there (the host's /dev).
  if grep -qF " $root/" /proc/self/mountinfo; then
    echo "package-test: $root still has mounts; left in place" >&2
  else
    rm -rf --one-file-system "$root"
  fi
  rm -rf "$x"
}
trap cleanup EXIT
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$out/debootstrap.log" 2>&1 || {
  tail -20 "$out/debootstrap.log" >&2
  fail "debootstrap"
}
for m in proc dev tmp/.X11-unix; do
  mkdir -p "$root/$m"
  case "$m" in
    proc) mount -t proc proc "$root/proc" ;;
    # Unmounting the root's /dev must not reach the host's.
    dev) mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev" ;;
    *) mount --bind "/$m" "$root/$m" ;;
  esac
  mounted+=("$root/$m")
done
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
# No service starts inside the root.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
in_root apt-get update -qq >"$out/apt.log" 2>&1 || fail "apt-get update in the root"
in_root apt-get install -y -q "/tmp/$(basename "$deb")" xdg-utils libglib2.0-bin dbus >>"$out/apt.log" 2>&1 || {
  tail -30 "$out/apt.log" >&2
  fail "apt-get install of the package in the clean root"
}
in_root useradd -m -u 4242 tester
echo "package-test: the package installs in a clean Debian 12 root"

mkdir -p /tmp/.X11-unix
display=""
for n in $(seq 150 199); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || {
    display=":$n"
    break
  }
done
[ -n "$display" ] || fail "no free display"
Xvfb "$display" -nolisten tcp -screen 0 1600x900x24 >"$out/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
as_user() {
  chroot --userspec=4242:4242 "$root" env -i PATH=/usr/bin:/bin HOME=/home/tester USER=tester DISPLAY="$display" \
    NO_AT_BRIDGE=1 "$@"
}
# Waits up to ASECONDS for ACOMMAND to succeed.
wait_for() {
  local seconds="$1"
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}
main_window_shown() { xwininfo -display "$display" -root -tree 2>/dev/null | grep -q '"Vexlo Communication Client [0-9.]*": ("vexloclient"'; }
# The running programs of the root: pid and command line.
root_programs() {
  local pid
  for pid in /proc/[0-9]*; do
    pid="${pid#/proc/}"
    [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] || continue
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$root/usr/lib/vexloclient/vexloclient" ] || continue
    echo "$pid $(tr '\0' ' ' <"/proc/$pid/cmdline")"
  done
}
stop_clients() {
  local pid
  for pid in $(root_programs | cut -d' ' -f1); do kill "$pid" 2>/dev/null || true; done
  wait_for 30 bash -c "! xwininfo -display '$display' -root -tree 2>/dev/null | grep -q '\"Vexlo Communication Client'"
}
# Waits up to ASECONDS for the server selection, its white form panel at
# rest over the window's grey background (the window at its first place, 50,52, on a
# new profile), and keeps a shot of the screen in AFILE, also on failure.
selection_shown() {
  /usr/bin/python3 - "$display" "$1" "$2" <<'EOF'
import os, sys, time
os.environ["DISPLAY"] = sys.argv[1]
import gi
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk
root = Gdk.get_default_root_window()
deadline = time.monotonic() + float(sys.argv[3])
while True:
    shot = Gdk.pixbuf_get_from_window(root, 0, 0, root.get_width(), root.get_height())
    pixels, stride, channels = shot.get_pixels(), shot.get_rowstride(), shot.get_n_channels()
    # Both ends of the panel at rest (it slides in from the right).
    shown = all(tuple(pixels[y * stride + x * channels:][:3]) == (255, 255, 255) for x, y in ((830, 150), (1350, 150)))
    if shown or time.monotonic() > deadline:
        break
    time.sleep(0.2)
shot.savev(sys.argv[2], "png", [], [])
sys.exit(0 if shown else 1)
EOF
}

# The program started from the installed place.
as_user dbus-run-session -- vexloclient >"$out/start.log" 2>&1 &
wait_for 60 main_window_shown || {
  tail -30 "$out/start.log" >&2
  fail "the installed program shows no main window"
}
# The server selection is drawn from Res: the installed folder's was found.
selection_shown "$out/installed-start.png" 60 || fail "no server selection shown (installed-start.png)"
stop_clients || fail "the installed program does not end on SIGTERM"
echo "package-test: the installed program starts and shows its main window (installed-start.png)"

# A meeting link opened through the desktop: a TLS fixture server on
# loopback, its certificate pinned for "localhost" in the user's profile.
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$out/fixture.key" -out "$out/fixture.pem" -days 2 \
  -subj /CN=localhost -addext subjectAltName=DNS:localhost >/dev/null 2>&1
as_user mkdir -p /home/tester/.config/vexloclient/PinnedCerts
install -o 4242 -g 4242 -m 644 "$out/fixture.pem" "$root/home/tester/.config/vexloclient/PinnedCerts/localhost.pem"
/usr/bin/python3 - "$out/fixture.pem" "$out/fixture.key" >"$out/fixture.log" 2>&1 <<'EOF' &
import http.server, ssl, sys
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, fmt, *args):
        print("fixture: " + (fmt % args), flush=True)
    def do_GET(self):
        self.send_response(404)
        self.send_header("Content-Length", "0")
        self.end_headers()
    do_POST = do_GET
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
print("port", server.server_address[1], flush=True)
server.serve_forever()
EOF
fixture=$!
wait_for 20 grep -q '^port ' "$out/fixture.log" || fail "the fixture server did not start"
port=$(awk '$1 == "port" { print $2 }' "$out/fixture.log")
link="q3x://localhost:$port/meet/?sumi=1234567890&l=REQ1&nickname=Ann"
as_user xdg-mime default com.vexlo.vexloclient.desktop x-scheme-handler/q3x
[ "$(as_user xdg-mime query default x-scheme-handler/q3x)" = com.vexlo.vexloclient.desktop ] ||
  fail "the desktop entry is not the q3x handler"
# As on a GNOME desktop, where xdg-open hands the link to GIO as browsers
# do: xdg-open's own generic way takes a scheme with a digit, such as
# "q3x", for a file name.
as_user XDG_CURRENT_DESKTOP=GNOME dbus-run-session -- xdg-open "$link" >"$out/link.log" 2>&1 &
linked() { root_programs | grep -qF " $link "; }
wait_for 60 linked || {
  root_programs >&2
  tail -30 "$out/link.log" >&2
  fail "xdg-open did not start the installed program with the link"
}
wait_for 60 main_window_shown || fail "the program started by the link shows no main window"
selection_shown "$out/link-start.png" 60 || fail "no server selection shown (link-start.png)"
echo "package-test: xdg-open started the installed program with the link"
# The server selection offers the link's server as the private server,
# for the user to confirm: XTest clicks on "Private server", then on
# "Connection" (their places in the window's fixed layout, on the first
# start of a profile), and the version call reaches the fixture.
window=$(DISPLAY="$display" xdotool search --name '^Vexlo Communication Client [0-9.]*$' | head -1)
DISPLAY="$display" xdotool mousemove --window "$window" 948 309 click 1
DISPLAY="$display" xdotool mousemove --window "$window" 1120 470 click 1
reached() { grep -q '"POST /meet/services/VersionService' "$out/fixture.log"; }
wait_for 60 reached || {
  tail -30 "$out/link.log" >&2
  fail "the link's server was not reached (link-start.png)"
}
grep '"POST /meet/' "$out/fixture.log" | head -1
selection_shown "$out/link-reached.png" 0 || true
stop_clients || fail "the program started by the link does not end on SIGTERM"
echo "package-test: the link's server was reached"
