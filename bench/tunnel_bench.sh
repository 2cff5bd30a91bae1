#!/usr/bin/env bash
# Port-forward throughput, set-up latency and memory of `orvane-cli tunnel`
# beside OpenSSH's `ssh -N -L/-R`, in one run, on loopback against a
# throwaway sshd that offers aes128-gcm only (so both clients use it).
#
#   bench/tunnel_bench.sh [SIZE_MIB] [CONNECTIONS]   (default 1024 MiB, 1000
#                                                     short connections; root)
#
# Build first: scripts/build release orvane-cli
# For each client and direction: MB/s (10^6 bytes/s) of SIZE_MIB pushed through
# one tunnelled connection to a sink that answers with the count it read, and
# the client's CPU seconds meanwhile; then the median and p99 of a one-byte
# echo over a new connection, and the resident memory per idle open connection.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
CLI=${ORVANE_CLI:-$ROOT/build/release/src/cli/orvane-cli}
SIZE_MIB=${1:-1024}
CONNECTIONS=${2:-1000}
[ -x "$CLI" ] || { echo "tunnel_bench: $CLI missing (scripts/build release orvane-cli)" >&2; exit 1; }

work=$(mktemp -d /var/tmp/orvane-tunnel-bench.XXXXXX)
chmod 755 "$work"
peer="$work/peer"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  "$ROOT/scripts/ssh-peer" stop "$peer" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

setup=$("$ROOT/scripts/ssh-peer" setup)
field() { sed -n "s/^$1=//p" <<<"$setup"; }
user=$(field user)
key=$(field key_ed25519)
port=$("$ROOT/scripts/ssh-peer" start "$peer" 0 "Ciphers aes128-gcm@openssh.com" "Match all" "LogLevel ERROR" \
  | sed -n 's/^port=//p')
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# The targets: a sink that reads to the end and answers with the count, and an echo.
cat > "$work/peers.py" <<'PY'
import socket, sys, threading
def serve(port, handler):
    s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", port)); s.listen(1024)
    while True:
        c, _ = s.accept()
        threading.Thread(target=handler, args=(c,), daemon=True).start()
def sink(c):
    n = 0
    while True:
        d = c.recv(1 << 20)
        if not d: break
        n += len(d)
    c.sendall(str(n).encode()); c.close()
def echo(c):
    while True:
        d = c.recv(65536)
        if not d: break
        c.sendall(d)
    c.close()
threading.Thread(target=serve, args=(int(sys.argv[1]), sink), daemon=True).start()
serve(int(sys.argv[2]), echo)
PY
cat > "$work/client.py" <<'PY'
import socket, sys, time, statistics
mode, port = sys.argv[1], int(sys.argv[2])
if mode == "push":
    size = int(sys.argv[3]); chunk = b"\0" * (1 << 20)
    start = time.perf_counter()
    c = socket.create_connection(("127.0.0.1", port))
    left = size
    while left > 0:
        n = min(left, len(chunk)); c.sendall(chunk[:n]); left -= n
    c.shutdown(socket.SHUT_WR)
    answer = b""
    while True:
        d = c.recv(64)
        if not d: break
        answer += d
    took = time.perf_counter() - start
    assert int(answer) == size, (answer, size)
    print(f"{size / 1e6 / took:.1f}")
elif mode == "latency":
    times = []
    for _ in range(int(sys.argv[3])):
        start = time.perf_counter()
        c = socket.create_connection(("127.0.0.1", port)); c.sendall(b"x")
        assert c.recv(1) == b"x"; c.close()
        times.append((time.perf_counter() - start) * 1000)
    times.sort()
    print(f"{statistics.median(times):.2f} {times[int(len(times) * 0.99) - 1]:.2f}")
elif mode == "hold":
    socks = []
    for _ in range(int(sys.argv[3])):
        c = socket.create_connection(("127.0.0.1", port)); c.sendall(b"x"); c.recv(1); socks.append(c)
    print("open", flush=True); sys.stdin.read()
PY
# A relay that holds every chunk for half the round trip in each direction:
# the SSH connection of the long-link pass goes through it.
cat > "$work/delay.py" <<'PY'
import asyncio, sys
listen, target, delay = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]) / 2000
async def pipe(reader, writer):
    loop = asyncio.get_running_loop(); queue = asyncio.Queue()
    async def send():
        while True:
            due, data = await queue.get()
            wait = due - loop.time()
            if wait > 0: await asyncio.sleep(wait)
            if data is None: writer.write_eof() if writer.can_write_eof() else None; return
            writer.write(data); await writer.drain()
    sender = asyncio.create_task(send())
    while True:
        data = await reader.read(1 << 16)
        await queue.put((loop.time() + delay, data or None))
        if not data: break
    await sender
async def handle(r1, w1):
    r2, w2 = await asyncio.open_connection("127.0.0.1", target)
    await asyncio.gather(pipe(r1, w2), pipe(r2, w1), return_exceptions=True)
    w1.close(); w2.close()
async def main():
    server = await asyncio.start_server(handle, "127.0.0.1", listen)
    await server.serve_forever()
asyncio.run(main())
PY
sink_port=$(free_port); echo_port=$(free_port)
python3 "$work/peers.py" "$sink_port" "$echo_port" & pids+=($!)

cpu() { awk '{ printf "%.2f", ($14 + $15) / 100 }' "/proc/$1/stat"; }
rss_kib() { awk '/VmRSS/ { print $2 }' "/proc/$1/status"; }
wait_port() { for _ in $(seq 100); do python3 -c "import socket; socket.create_connection(('127.0.0.1',$1)).close()" 2>/dev/null && return; sleep 0.1; done; echo "tunnel_bench: port $1 never opened" >&2; exit 1; }

# Starts a tunnel client (orvane|openssh) for -L or -R from LISTEN to TARGET,
# over SSH_PORT (the sshd, or the delaying relay before it); prints its pid.
start_tunnel() {
  local client=$1 flag=$2 listen=$3 target=$4 port=${5:-$port}
  if [ "$client" = orvane ]; then
    "$CLI" tunnel --host 127.0.0.1 --port "$port" --user "$user" --key "$key" --known-hosts "$work/known_hosts" \
      "$flag" "127.0.0.1:$listen:127.0.0.1:$target" >/dev/null 2>&1 &
  else
    ssh -N -q -i "$key" -p "$port" -o BatchMode=yes -o StrictHostKeyChecking=no \
      -o "UserKnownHostsFile=$work/known_hosts_openssh" -o Ciphers=aes128-gcm@openssh.com \
      "$flag" "127.0.0.1:$listen:127.0.0.1:$target" "$user@127.0.0.1" &
  fi
  echo $!
}

bytes=$((SIZE_MIB * 1024 * 1024))
declare -A rate cpuused latency memory
for client in orvane openssh; do
  for flag in -L -R; do
    listen=$(free_port)
    pid=$(start_tunnel "$client" "$flag" "$listen" "$sink_port"); pids+=("$pid")
    wait_port "$listen"
    before=$(cpu "$pid")
    rate[$client$flag]=$(python3 "$work/client.py" push "$listen" "$bytes")
    cpuused[$client$flag]=$(awk -v a="$before" -v b="$(cpu "$pid")" 'BEGIN { printf "%.2f", b - a }')
    kill "$pid"; wait "$pid" 2>/dev/null || true
    echo "$client $flag: ${rate[$client$flag]} MB/s, ${cpuused[$client$flag]} s CPU"
  done
  listen=$(free_port)
  pid=$(start_tunnel "$client" -L "$listen" "$echo_port"); pids+=("$pid")
  wait_port "$listen"
  latency[$client]=$(python3 "$work/client.py" latency "$listen" "$CONNECTIONS")
  idle=$(rss_kib "$pid")
  coproc HOLD { python3 "$work/client.py" hold "$listen" 200; }
  read -r _ <&"${HOLD[0]}"
  sleep 1
  memory[$client]=$(awk -v a="$idle" -v b="$(rss_kib "$pid")" 'BEGIN { printf "%.1f", (b - a) / 200 }')
  kill "$HOLD_PID" 2>/dev/null || true; wait "$HOLD_PID" 2>/dev/null || true
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$client: set-up + echo median/p99 ${latency[$client]} ms; ${memory[$client]} KiB per open connection"
done

# The same bulk transfer over a link with a round trip of RTT_MS: the SSH
# channel's window must not cap the tunnel.
RTT_MS=${RTT_MS:-50}
LONG_MIB=${LONG_MIB:-$((SIZE_MIB / 4))}
relay_port=$(free_port)
python3 "$work/delay.py" "$relay_port" "$port" "$RTT_MS" & pids+=($!)
wait_port "$relay_port"
declare -A longrate
for client in orvane openssh; do
  listen=$(free_port)
  pid=$(start_tunnel "$client" -L "$listen" "$sink_port" "$relay_port"); pids+=("$pid")
  wait_port "$listen"
  longrate[$client]=$(python3 "$work/client.py" push "$listen" $((LONG_MIB * 1024 * 1024)))
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$client -L over a ${RTT_MS} ms round trip: ${longrate[$client]} MB/s"
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo
echo "tunnel, ${SIZE_MIB} MiB through one connection (aes128-gcm, loopback)"
printf '%-22s %12s %12s %8s\n' "" "orvane" "openssh" "ratio"
for flag in -L -R; do
  printf '%-22s %12s %12s %8s\n' "$flag MB/s" "${rate[orvane$flag]}" "${rate[openssh$flag]}" "$(ratio "${rate[orvane$flag]}" "${rate[openssh$flag]}")"
  printf '%-22s %12s %12s\n' "$flag client CPU s" "${cpuused[orvane$flag]}" "${cpuused[openssh$flag]}"
done
printf '%-22s %12s %12s\n' "connect+echo ms (med p99)" "${latency[orvane]}" "${latency[openssh]}"
printf '%-22s %12s %12s\n' "KiB per open conn" "${memory[orvane]}" "${memory[openssh]}"
printf '%-22s %12s %12s %8s\n' "-L ${RTT_MS} ms RTT MB/s" "${longrate[orvane]}" "${longrate[openssh]}" "$(ratio "${longrate[orvane]}" "${longrate[openssh]}")"
