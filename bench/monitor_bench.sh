#!/usr/bin/env bash
# The server monitor's cost, against throwaway sshd instances on loopback
# (needs root, like the sshd fixture), each way measured on a fresh sshd:
#
# 1. Host cost of monitoring one session for SECONDS: the CPU seconds every
#    process of the connection used on the host (the sshd is put in a cpuacct
#    control group of its own, which counts its descendants, ended ones too)
#    and the channels opened for commands ("Starting session: command" in
#    sshd's log). One long-lived channel (Orvane) beside one exec per probe,
#    and a session without probes as the baseline.
# 2. Client cost of SESSIONS monitored sessions over CLIENT_SECONDS: CPU
#    seconds and memory of the client process, beside the same sessions
#    without probes.
#
#   bench/monitor_bench.sh [SECONDS] [SESSIONS] [CLIENT_SECONDS]
#
# Build first: scripts/build release monitor_bench
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BENCH=${ORVANE_MONITOR_BENCH:-$ROOT/build/release/bench/monitor_bench}
[ -x "$BENCH" ] || { echo "monitor_bench: $BENCH missing (scripts/build release monitor_bench)" >&2; exit 1; }
seconds=${1:-60}
sessions=${2:-20}
client_seconds=${3:-30}
work=$(mktemp -d)
chmod 755 "$work"
groups=/sys/fs/cgroup/cpuacct
[ -d "$groups" ] || { echo "monitor_bench: needs the cpuacct control group (/sys/fs/cgroup/cpuacct)" >&2; exit 1; }
cleanup() {
  "$ROOT/scripts/ssh-peer" stop "$work/peer" >/dev/null 2>&1 || true
  # The last connection's processes may take a moment to end.
  for _ in $(seq 25); do
    rmdir "$groups"/orvane-monitor-bench-$$-* 2>/dev/null || true
    ls -d "$groups"/orvane-monitor-bench-$$-* >/dev/null 2>&1 || break
    sleep 0.2
  done
  rm -rf "$work"
}
trap cleanup EXIT
setup=$("$ROOT/scripts/ssh-peer" setup)
field() { sed -n "s/^$1=//p" <<<"$setup"; }
user=$(field user)
password_file=$(field password_file)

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
  # A fresh group per run: what it counts is this sshd and all it starts.
  local cgroup=$groups/orvane-monitor-bench-$$-$way-$count
  mkdir "$cgroup"
  echo "$pid" > "$cgroup/cgroup.procs"
  local client
  client=$("$BENCH" --port "$port" --user "$user" --password-file "$password_file" --sessions "$count" \
    --seconds "$secs" --way "$way")
  # Let the connection's processes end, so all their time is in.
  for _ in $(seq 50); do
    [ -z "$(pgrep -P "$pid")" ] && break
    sleep 0.2
  done
  local usage commands
  usage=$(cat "$cgroup/cpuacct.usage")
  commands=$(grep -c "Starting session: command" "$log" || true)
  "$ROOT/scripts/ssh-peer" stop "$work/peer" >/dev/null 2>&1 || true
  printf '%s host_cpu_s=%s command_channels=%s\n' "$client" "$(awk -v u="$usage" 'BEGIN { printf "%.2f", u / 1e9 }')" "$commands"
}

echo "-- host cost, one session, ${seconds} s"
none=$(measure none 1 "$seconds"); echo "$none"
chan=$(measure channel 1 "$seconds"); echo "$chan"
exec=$(measure exec 1 "$seconds"); echo "$exec"
cpu() { sed -n 's/.*host_cpu_s=\([0-9.]*\).*/\1/p' <<<"$1"; }
awk -v n="$(cpu "$none")" -v c="$(cpu "$chan")" -v e="$(cpu "$exec")" 'BEGIN {
  printf "host CPU of the probes (minus the session without probes): channel %.2f s, exec per probe %.2f s, ratio %.3f\n",
    c - n, e - n, (e - n > 0) ? (c - n) / (e - n) : 0 }'

echo "-- client cost, ${sessions} sessions, ${client_seconds} s"
measure none "$sessions" "$client_seconds"
measure channel "$sessions" "$client_seconds"
