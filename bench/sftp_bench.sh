#!/usr/bin/env bash
# SFTP throughput and keystroke echo of Orvane beside OpenSSH, in one run, on
# loopback against a throwaway sshd that offers aes128-gcm only (so both
# clients use it).
#
#   bench/sftp_bench.sh [SIZE_MIB] [ROUNDS]   (default 1024 MiB, 3 rounds; needs
#                                              root, like the sshd fixture)
#
# Each round runs the four transfers in turn (the clients alternate, so a
# busy moment of a shared machine hits both); the median round is reported.
# Build first: scripts/build release orvane-cli ssh_echo_bench
# Prints MB/s (10^6 bytes per second, whole command including the login) of
# `orvane-cli sftp` and OpenSSH's `sftp` for download and upload, the ratio,
# and the keystroke echo round trip of a shell through each.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
CLI=${ORVANE_CLI:-$ROOT/build/release/src/cli/orvane-cli}
ECHO=${ORVANE_ECHO_BENCH:-$ROOT/build/release/bench/ssh_echo_bench}
SIZE_MIB=${1:-1024}
ROUNDS=${2:-3}
for tool in "$CLI" "$ECHO"; do
  [ -x "$tool" ] || { echo "sftp_bench: $tool missing (scripts/build release orvane-cli ssh_echo_bench)" >&2; exit 1; }
done

# Files live in memory (tmpfs) when there is room, so the disk does not set the pace.
base=/var/tmp
[ -d /dev/shm ] && [ "$(df -Pm /dev/shm | awk 'NR==2 {print $4}')" -gt $((SIZE_MIB * 5)) ] && base=/dev/shm
work=$(mktemp -d "$base/orvane-sftp-bench.XXXXXX")
chmod 755 "$work"
peer="$work/peer"
cleanup() {
  "$ROOT/scripts/ssh-peer" stop "$peer" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

setup=$("$ROOT/scripts/ssh-peer" setup)
field() { sed -n "s/^$1=//p" <<<"$setup"; }
peer_user=$(field user)
peer_key_ed25519=$(field key_ed25519)
# sshd takes the first value of a keyword: LogLevel needs a Match block to override the fixture's DEBUG1.
port=$("$ROOT/scripts/ssh-peer" start "$peer" 0 "Ciphers aes128-gcm@openssh.com" "Match all" "LogLevel ERROR" \
  | sed -n 's/^port=//p')
remote="$work/remote"
mkdir -p "$remote"
chown "$peer_user" "$remote"
conn=(--host 127.0.0.1 --port "$port" --user "$peer_user" --key "$peer_key_ed25519" --known-hosts "$work/known_hosts")
openssh=(-q -i "$peer_key_ed25519" -P "$port" -o BatchMode=yes -o StrictHostKeyChecking=no
         -o "UserKnownHostsFile=$work/known_hosts_openssh" -o Ciphers=aes128-gcm@openssh.com)

echo "preparing a ${SIZE_MIB} MiB random file..."
head -c "$((SIZE_MIB * 1024 * 1024))" /dev/urandom > "$work/source.bin"
bytes=$(stat -c %s "$work/source.bin")
sum=$(sha256sum < "$work/source.bin" | cut -d' ' -f1)

# Seconds a command takes, to the nanosecond.
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }'
}
rate() { awk -v b="$bytes" -v s="$1" 'BEGIN { printf "%.1f", b / 1e6 / s }'; }
check() {
  [ "$(sha256sum < "$1" | cut -d' ' -f1)" = "$sum" ] || { echo "sftp_bench: $1 differs from the source" >&2; exit 1; }
}

median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
up_o=(); up_s=(); down_o=(); down_s=()
for round in $(seq "$ROUNDS"); do
  up_o+=("$(seconds "$CLI" sftp put "${conn[@]}" "$work/source.bin" "$remote/orvane.bin")")
  up_s+=("$(seconds sftp "${openssh[@]}" -b <(echo "put $work/source.bin $remote/openssh.bin") "$peer_user@127.0.0.1")")
  down_o+=("$(seconds "$CLI" sftp get "${conn[@]}" "$remote/openssh.bin" "$work/orvane-back.bin")")
  down_s+=("$(seconds sftp "${openssh[@]}" -b <(echo "get $remote/orvane.bin $work/openssh-back.bin") "$peer_user@127.0.0.1")")
  check "$work/orvane-back.bin"
  check "$work/openssh-back.bin"
  rm -f "$work/orvane-back.bin" "$work/openssh-back.bin"
  echo "round $round: put ${up_o[-1]} s / ${up_s[-1]} s, get ${down_o[-1]} s / ${down_s[-1]} s (orvane / openssh)"
done
up_orvane=$(median "${up_o[@]}")
up_openssh=$(median "${up_s[@]}")
down_orvane=$(median "${down_o[@]}")
down_openssh=$(median "${down_s[@]}")

printf '\nSFTP, %s MiB over loopback, aes128-gcm, median of %s rounds (MB/s = 10^6 bytes/s, login included)\n' \
  "$SIZE_MIB" "$ROUNDS"
printf '%-10s %12s %12s %8s\n' direction orvane openssh ratio
for dir in down up; do
  o=$(eval echo "\$${dir}_orvane"); s=$(eval echo "\$${dir}_openssh")
  printf '%-10s %12s %12s %7sx\n' "$([ $dir = down ] && echo download || echo upload)" \
    "$(rate "$o")" "$(rate "$s")" "$(awk -v a="$s" -v b="$o" 'BEGIN { printf "%.2f", a / b }')"
done

printf '\nKeystroke echo of a shell (bash), same server\n'
"$ECHO" --host 127.0.0.1 --port "$port" --user "$peer_user" --key "$peer_key_ed25519" --count 300 \
  --known-hosts "$work/known_hosts"
