#!/usr/bin/env bash
# The ceilings the QUIC library's benchmark (Bench/QuicLibraryBench.cpp) is
# read beside, on the same machine and loopback:
#  - Debian's ngtcp2 example server and client (packages ngtcp2-server and
#    ngtcp2-client, the same ngtcp2 and GnuTLS as the library) moving one
#    file of 200 MiB down over HTTP/3, wall and CPU time;
#  - `openssl speed -evp aes-128-gcm`, the AEAD the connection negotiates.
# Usage: scripts/quic-reference.sh [ADDRESS [PORT]] (127.0.0.198 4433).
set -euo pipefail
address="${1:-127.0.0.198}"
port="${2:-4433}"
for tool in gtlsserver gtlsclient openssl; do
  command -v "$tool" >/dev/null || {
    echo "$tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  }
done

# Memory rather than disk where it can: 400 MiB go through the folder.
base=/dev/shm
[ -w "$base" ] || base="${TMPDIR:-/tmp}"
work="$(mktemp -d "$base/quic-reference.XXXXXX")"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj "/CN=localhost" \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
mkdir -p "$work/htdocs" "$work/download"
head -c $((200 << 20)) /dev/urandom >"$work/htdocs/file"

gtlsserver -q -d "$work/htdocs" "$address" "$port" "$work/key.pem" "$work/cert.pem" >"$work/server.log" 2>&1 &
server_pid=$!
# The server is up once its UDP port is bound.
for _ in $(seq 100); do
  if ss -Hlun "src $address:$port" 2>/dev/null | grep -q .; then break; fi
  sleep 0.05
done

echo "== ngtcp2 example client and server, 200 MiB down on $address:$port"
TIMEFORMAT='wall %R s, client CPU user %U s + system %S s'
time gtlsclient -q --exit-on-all-streams-close --download="$work/download" "$address" "$port" \
  "https://$address:$port/file" >"$work/client.log" 2>&1
received=$(stat -c %s "$work/download/file" 2>/dev/null || echo 0)
echo "received $received of $((200 << 20)) bytes"
[ "$received" -eq $((200 << 20)) ] || { tail -5 "$work/client.log" >&2; exit 1; }
# The server's CPU time from /proc (ticks of user and system).
ticks=$(awk '{print $14 + $15}' "/proc/$server_pid/stat")
echo "server CPU $(awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", t / hz }') s"

echo "== openssl speed -evp aes-128-gcm"
openssl speed -seconds 1 -evp aes-128-gcm 2>/dev/null | tail -2
