#!/usr/bin/env bash
# SFTP throughput of Orvane beside OpenSSH, in one run, on loopback against
# a throwaway sshd that offers aes128-gcm only (so both clients use it).
#
#   bench/sftp_bench.sh [SIZE_MIB] [ROUNDS] [RTT_MS ...]
#        (default 1024 MiB, 3 rounds, straight to the server; needs root,
#         like the sshd fixture)
#
# Without round trips it compares, for upload and download:
#   session  a file transfer of a terminal session (shell, monitor and file
#            browser on one connection), as the browser's transfer panel runs
#            it (sftp_session_bench; the transfer alone, the login not counted)
#   cli      `orvane-cli sftp put|get` (whole command)
#   openssh  OpenSSH's `sftp` in batch mode (whole command)
# and says how much processor time each client took and how much the
# server's side (sshd and sftp-server) took for it. With round trips (for
# example `bench/sftp_bench.sh 64 3 0 50 100`) every transfer runs through
# delay_relay, which holds the bytes for half the round trip each way: a
# far-away host. Each round runs the transfers in turn (the clients
# alternate, so a busy moment of a shared machine hits all); the median
# round is reported, every file checked by SHA-256, and the keystroke echo of
# a shell through each client is measured at the end.
# Build first: scripts/build release orvane-cli delay_relay sftp_session_bench ssh_echo_bench
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=$ROOT/build/release
CLI=${ORVANE_CLI:-$BIN/src/cli/orvane-cli}
ECHO=${ORVANE_ECHO_BENCH:-$BIN/bench/ssh_echo_bench}
SESSION=${ORVANE_SFTP_SESSION_BENCH:-$BIN/bench/sftp_session_bench}
RELAY=${ORVANE_DELAY_RELAY:-$BIN/tests/delay_relay}
SIZE_MIB=${1:-1024}
ROUNDS=${2:-3}
shift 2 2>/dev/null || shift $#
RTTS=("$@")
for tool in "$CLI" "$ECHO" "$SESSION" "$RELAY"; do
  [ -x "$tool" ] || { echo "sftp_bench: $tool missing (scripts/build release orvane-cli delay_relay sftp_session_bench ssh_echo_bench)" >&2; exit 1; }
done

# Files live in memory (tmpfs) when there is room, so the disk does not set the pace.
base=/var/tmp
[ -d /dev/shm ] && [ "$(df -Pm /dev/shm | awk 'NR==2 {print $4}')" -gt $((SIZE_MIB * 6)) ] && base=/dev/shm
work=$(mktemp -d "$base/orvane-sftp-bench.XXXXXX")
chmod 755 "$work"
peer="$work/peer"
relay_pid=
server_group=
cleanup() {
  [ -n "$relay_pid" ] && kill "$relay_pid" 2>/dev/null || true
  "$ROOT/scripts/ssh-peer" stop "$peer" >/dev/null 2>&1 || true
  if [ -n "$server_group" ]; then
    # What is left in the group (nothing, once sshd has stopped) goes back to the root group.
    while read -r pid; do echo "$pid" 2>/dev/null > "${server_group%/*}/cgroup.procs" || true; done < "$server_group/cgroup.procs" 2>/dev/null || true
    rmdir "$server_group" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

setup=$("$ROOT/scripts/ssh-peer" setup)
field() { sed -n "s/^$1=//p" <<<"$setup"; }
peer_user=$(field user)
peer_key=$(field key_ed25519)
# sshd takes the first value of a keyword: LogLevel needs a Match block to override the fixture's DEBUG1.
# Keys only: a session offers keyboard-interactive first when the server does.
started=$("$ROOT/scripts/ssh-peer" start "$peer" 0 "Ciphers aes128-gcm@openssh.com" "KbdInteractiveAuthentication no" \
  "Match all" "LogLevel ERROR")
server_port=$(sed -n 's/^port=//p' <<<"$started")
server_pid=$(sed -n 's/^pid=//p' <<<"$started")
remote="$work/remote"
mkdir -p "$remote"
chown "$peer_user" "$remote"

echo "preparing a ${SIZE_MIB} MiB random file..."
head -c "$((SIZE_MIB * 1024 * 1024))" /dev/urandom > "$work/source.bin"
bytes=$(stat -c %s "$work/source.bin")
sum=$(sha256sum < "$work/source.bin" | cut -d' ' -f1)
ticks=$(getconf CLK_TCK)

# Processor ticks of a process's waited-for children (fields 16 and 17 of its stat).
child_ticks() { awk '{ sub(/^.*\) /, ""); print $14 + $15 }' "/proc/$1/stat"; }
# The server's side (the listener, every connection's sshd processes and
# their sftp-server) is counted by a processor-accounting group of its own:
# privilege-separated sshd does not wait for every child, so the listener's
# own count of its children misses some.
server_group=
for hierarchy in /sys/fs/cgroup/cpuacct /sys/fs/cgroup/cpu,cpuacct; do
  if [ -w "$hierarchy" ] && mkdir "$hierarchy/orvane-sftp-bench-$$" 2>/dev/null; then
    server_group=$hierarchy/orvane-sftp-bench-$$
    echo "$server_pid" > "$server_group/cgroup.procs"
    break
  fi
done
server_ns() { if [ -n "$server_group" ]; then cat "$server_group/cpuacct.usage"; else echo 0; fi; }
settle_server() {
  local i
  for i in $(seq 100); do
    pgrep -P "$server_pid" >/dev/null || return 0
    sleep 0.05
  done
}
# Runs a command; prints "WALL CLIENT_CPU SERVER_CPU" in seconds (the
# server's "n/a" without an accounting group). A command that prints
# seconds=S (the session bench, which leaves its login out) gives the wall
# time itself.
measure() {
  local me=$BASHPID start end server_before out own
  settle_server
  server_before=$(server_ns)
  start=$(date +%s%N)
  out=$("$@")
  end=$(date +%s%N)
  settle_server
  own=$(sed -n 's/^seconds=//p' <<<"$out")
  awk -v ns=$((end - start)) -v own="$own" -v c="$(child_ticks "$me")" -v t="$ticks" \
      -v s=$(( $(server_ns) - server_before )) -v counted="$server_group" \
      'BEGIN { printf "%.3f %.2f %s", own != "" ? own : ns / 1e9, c / t, counted != "" ? sprintf("%.2f", s / 1e9) : "n/a" }'
}
check() {
  [ "$(sha256sum < "$1" | cut -d' ' -f1)" = "$sum" ] || { echo "sftp_bench: $1 differs from the source" >&2; exit 1; }
  rm -f "$1"
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
rate() { awk -v b="$bytes" -v s="$1" 'BEGIN { printf "%.1f", b / 1e6 / s }'; }

# One way of reaching the server: straight, or through a relay of RTT ms.
use_link() {
  [ -n "$relay_pid" ] && kill "$relay_pid" 2>/dev/null && wait "$relay_pid" 2>/dev/null || true
  relay_pid=
  port=$server_port
  if [ "$1" != direct ]; then
    coproc RELAY_PROC { exec "$RELAY" --to "$server_port" --rtt-ms "$1"; }
    relay_pid=$RELAY_PROC_PID
    read -r line <&"${RELAY_PROC[0]}"
    port=${line#port=}
  fi
  # One known_hosts for every client: the key is the server's whatever the port.
  conn=(--host 127.0.0.1 --port "$port" --user "$peer_user" --key "$peer_key" --known-hosts "$work/known_hosts")
  openssh=(-q -i "$peer_key" -P "$port" -o BatchMode=yes -o StrictHostKeyChecking=no
           -o "UserKnownHostsFile=$work/known_hosts_openssh" -o Ciphers=aes128-gcm@openssh.com)
}

declare -A wall client server
# Runs one transfer of CLIENT in direction DIR, checking what arrived.
transfer() {
  local name=$1 dir=$2 figures
  case "$name/$dir" in
    session/up)   figures=$(measure "$SESSION" "${conn[@]}" --put "$work/source.bin" "$remote/session.bin") ;;
    session/down) figures=$(measure "$SESSION" "${conn[@]}" --get "$remote/cli.bin" "$work/back.bin") ;;
    cli/up)       figures=$(measure "$CLI" sftp put "${conn[@]}" "$work/source.bin" "$remote/cli.bin") ;;
    cli/down)     figures=$(measure "$CLI" sftp get "${conn[@]}" "$remote/openssh.bin" "$work/back.bin") ;;
    openssh/up)   figures=$(measure sftp "${openssh[@]}" -b <(echo "put $work/source.bin $remote/openssh.bin") "$peer_user@127.0.0.1") ;;
    openssh/down) figures=$(measure sftp "${openssh[@]}" -b <(echo "get $remote/session.bin $work/back.bin") "$peer_user@127.0.0.1") ;;
  esac
  [ "$dir" = down ] && check "$work/back.bin"
  read -r w c s <<<"$figures"
  wall[$name/$dir]+="$w "
  client[$name/$dir]+="$c "
  server[$name/$dir]+="$s "
  printf '  %-8s %-4s %8.3f s  %7s MB/s  client CPU %6.2f s  server CPU %6s s\n' "$name" "$dir" "$w" "$(rate "$w")" "$c" "$s"
}

# The figures of one link: medians per client and direction, and the ratios.
report() {
  local title=$1; shift
  local clients=("$@") name dir w
  printf '\n%s (median of %s rounds; MB/s = 10^6 bytes/s)\n' "$title" "$ROUNDS"
  printf '%-9s %-9s %10s %13s %13s %14s\n' direction client MB/s "client CPU s" "server CPU s" "vs openssh"
  for dir in up down; do
    local base
    # shellcheck disable=SC2086
    base=$(median ${wall[openssh/$dir]})
    for name in "${clients[@]}"; do
      # shellcheck disable=SC2086
      w=$(median ${wall[$name/$dir]})
      # shellcheck disable=SC2086
      printf '%-9s %-9s %10s %13s %13s %13sx\n' "$([ $dir = up ] && echo upload || echo download)" "$name" \
        "$(rate "$w")" "$(median ${client[$name/$dir]})" "$(median ${server[$name/$dir]})" \
        "$(awk -v a="$base" -v b="$w" 'BEGIN { printf "%.2f", a / b }')"
    done
  done
  wall=(); client=(); server=()
}

[ ${#RTTS[@]} -eq 0 ] && RTTS=(direct)
for rtt in "${RTTS[@]}"; do
  use_link "$rtt"
  for round in $(seq "$ROUNDS"); do
    echo "round $round$([ "$rtt" = direct ] || echo ", $rtt ms round trip")"
    # Each download reads what another client uploaded in this round.
    for name in cli openssh session; do transfer "$name" up; done
    for name in session cli openssh; do transfer "$name" down; done
  done
  if [ "$rtt" = direct ]; then
    report "SFTP, $SIZE_MIB MiB over loopback, aes128-gcm" session cli openssh
  else
    report "SFTP, $SIZE_MIB MiB through a relay with a $rtt ms round trip, aes128-gcm" session cli openssh
  fi
done
use_link direct

printf '\nKeystroke echo of a shell (bash), same server\n'
"$ECHO" --host 127.0.0.1 --port "$server_port" --user "$peer_user" --key "$peer_key" --count 300 \
  --known-hosts "$work/known_hosts"
