#!/usr/bin/env bash
# SFTP throughput and keystroke echo of Orvane beside OpenSSH, in one run, on
# loopback against a throwaway sshd that offers aes128-gcm only (so both
# clients use it).
#
#   bench/sftp_bench.sh [SIZE_MIB]        (default 1024; needs root, like the sshd fixture)
#
# Build first: scripts/build release orvane-cli ssh_echo_bench
# Prints MB/s (10^6 bytes per second, whole command including the login) of
# `orvane-cli sftp` and OpenSSH's `sftp` for download and upload, the ratio,
# and the keystroke echo round trip of a shell through each.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
CLI=${ORVANE_CLI:-$ROOT/build/release/src/cli/orvane-cli}
ECHO=${ORVANE_ECHO_BENCH:-$ROOT/build/release/bench/ssh_echo_bench}
SIZE_MIB=${1:-1024}
for tool in "$CLI" "$ECHO"; do
  [ -x "$tool" ] || { echo "sftp_bench: $tool missing (scripts/build release orvane-cli ssh_echo_bench)" >&2; exit 1; }
done

work=$(mktemp -d /var/tmp/orvane-sftp-bench.XXXXXX)
peer="$work/peer"
cleanup() {
  "$ROOT/scripts/ssh-peer" stop "$peer" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

setup=$("$ROOT/scripts/ssh-peer" setup)
field() { sed -n "s/^$1=//p" <<<"$setup"; }
peer_user=$(field user)
peer_home=$(field home)
peer_key_ed25519=$(field key_ed25519)
port=$("$ROOT/scripts/ssh-peer" start "$peer" 0 "Ciphers aes128-gcm@openssh.com" "LogLevel ERROR" | sed -n 's/^port=//p')
remote="$peer_home/orvane-bench-$$"
conn=(--host 127.0.0.1 --port "$port" --user "$peer_user" --key "$peer_key_ed25519" --known-hosts "$work/known_hosts")
openssh=(-q -i "$peer_key_ed25519" -P "$port" -o BatchMode=yes -o StrictHostKeyChecking=no
         -o "UserKnownHostsFile=$work/known_hosts_openssh" -o Ciphers=aes128-gcm@openssh.com)

echo "preparing a ${SIZE_MIB} MiB random file..."
head -c "$((SIZE_MIB * 1024 * 1024))" /dev/urandom > "$work/source.bin"
bytes=$(stat -c %s "$work/source.bin")
sum=$(sha256sum < "$work/source.bin" | cut -d' ' -f1)
"$CLI" exec "${conn[@]}" -- mkdir -p "$remote" >/dev/null

# Seconds a command takes, to the nanosecond.
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo "scale=3; ($end - $start) / 1000000000" | bc
}
rate() { echo "scale=1; $bytes / 1000000 / $1" | bc; }
check() {
  [ "$(sha256sum < "$1" | cut -d' ' -f1)" = "$sum" ] || { echo "sftp_bench: $1 differs from the source" >&2; exit 1; }
}

up_orvane=$(seconds "$CLI" sftp put "${conn[@]}" "$work/source.bin" "$remote/orvane.bin")
up_openssh=$(seconds sftp "${openssh[@]}" -b <(echo "put $work/source.bin $remote/openssh.bin") "$peer_user@127.0.0.1")
down_orvane=$(seconds "$CLI" sftp get "${conn[@]}" "$remote/openssh.bin" "$work/orvane-back.bin")
down_openssh=$(seconds sftp "${openssh[@]}" -b <(echo "get $remote/orvane.bin $work/openssh-back.bin") "$peer_user@127.0.0.1")
check "$work/orvane-back.bin"
check "$work/openssh-back.bin"
"$CLI" exec "${conn[@]}" -- rm -rf "$remote" >/dev/null

printf '\nSFTP, %s MiB over loopback, aes128-gcm (MB/s = 10^6 bytes/s, login included)\n' "$SIZE_MIB"
printf '%-10s %12s %12s %8s\n' direction orvane openssh ratio
for dir in down up; do
  o=$(eval echo "\$${dir}_orvane"); s=$(eval echo "\$${dir}_openssh")
  printf '%-10s %12s %12s %7sx\n' "$([ $dir = down ] && echo download || echo upload)" \
    "$(rate "$o")" "$(rate "$s")" "$(echo "scale=2; $s / $o" | bc)"
done

printf '\nKeystroke echo of a shell (bash), same server\n'
"$ECHO" --host 127.0.0.1 --port "$port" --user "$peer_user" --key "$peer_key_ed25519" --count 300
