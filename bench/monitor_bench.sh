#!/usr/bin/env bash
# The server monitor's cost, against throwaway sshd instances on loopback
# (needs root, like the sshd fixture), each way measured on a fresh sshd:
#
# 1. Host cost of monitoring one session for SECONDS: the CPU seconds every
#    process of the connection used on the host (the sshd listener's reaped
#    children, read when the connection has ended) and the channels opened
#    for commands after the start ("Starting session: command" in sshd's
#    log). One long-lived channel (Orvane) beside one exec per probe, and a
#    session without probes as the baseline.
# 2. Client cost of SESSIONS monitored sessions: CPU seconds and memory of the
#    client process, beside the same sessions without probes.
#
#   bench/monitor_bench.sh [SECONDS] [SESSIONS]
#
# Build first: scripts/build release monitor_bench
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BENCH=${ORVANE_MONITOR_BENCH:-$ROOT/build/release/bench/monitor_bench}
[ -x "$BENCH" ] || { echo "monitor_bench: $BENCH missing (scripts/build release monitor_bench)" >&2; exit 1; }
seconds=${1:-60}
sessions=${2:-20}
work=$(mktemp -d)
chmod 755 "$work"
cleanup() {
  "$ROOT/scripts/ssh-peer" stop "$work/peer" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
setup=$("$ROOT/scripts/ssh-peer" setup)
field() { sed -n "s/^$1=//p" <<<"$setup"; }
user=$(field user)
password_file=$(field password_file)
ticks=$(getconf CLK_TCK)

# Runs the client against a fresh sshd; prints its line and the host's figures.
measure() {
  local way=$1 count=$2 secs=$3
  "$ROOT/scripts/ssh-peer" stop "$work/peer" >/dev/null 2>&1 || true
  rm -rf "$work/peer"
  local out port pid log
  out=$("$ROOT/scripts/ssh-peer" start "$work/peer")
  port=$(sed -n 's/^port=//p' <<<"$out")
  pid=$(sed -n 's/^pid=//p' <<<"$out")
  log=$(sed -n 's/^log=//p' <<<"$out")
  local client
  client=$("$BENCH" --port "$port" --user "$user" --password-file "$password_file" --sessions "$count" \
    --seconds "$secs" --way "$way")
  # The connection's processes end after the client has gone; their time
  # is then the listener's (cutime, cstime: fields 16 and 17).
  for _ in $(seq 50); do
    [ -z "$(pgrep -P "$pid")" ] && break
    sleep 0.2
  done
  local host_ticks commands
  host_ticks=$(awk '{ sub(/.*\) /, ""); print $14 + $15 }' "/proc/$pid/stat")
  commands=$(grep -c "Starting session: command" "$log" || true)
  printf '%s host_cpu_s=%s command_channels=%s\n' "$client" "$(awk -v t="$host_ticks" -v h="$ticks" 'BEGIN { printf "%.2f", t / h }')" "$commands"
}

echo "-- host cost, one session, ${seconds} s"
none=$(measure none 1 "$seconds"); echo "$none"
chan=$(measure channel 1 "$seconds"); echo "$chan"
exec=$(measure exec 1 "$seconds"); echo "$exec"
cpu() { sed -n 's/.*host_cpu_s=\([0-9.]*\).*/\1/p' <<<"$1"; }
awk -v n="$(cpu "$none")" -v c="$(cpu "$chan")" -v e="$(cpu "$exec")" 'BEGIN {
  printf "host CPU of the probes (minus the session without probes): channel %.2f s, exec per probe %.2f s, ratio %.3f\n",
    c - n, e - n, (e - n > 0) ? (c - n) / (e - n) : 0 }'

echo "-- client cost, ${sessions} sessions, ${seconds} s"
measure none "$sessions" "$seconds"
measure channel "$sessions" "$seconds"
