#!/usr/bin/env bash
# ZMODEM through an Orvane session beside lrzsz talking to lrzsz over OpenSSH,
# and the cost of recording a session, in one run against a throwaway sshd on
# loopback (needs root, like the sshd fixture).
#
#   bench/zmodem_bench.sh [SIZE_MIB] [ROUNDS]   (default 100 MiB, 3 rounds)
#
# Both sides run the host's program (sz or rz) on a pseudo-terminal; the
# lrzsz pair is `ssh -tt host sz FILE` wired to a local rz (and the reverse).
# Prints the median seconds of each and the ratios (lrzsz time / Orvane
# time: above 1 means Orvane is faster), and the slowdown of `cat` with
# recording on, in the session and through an emulator alone. Build first: scripts/build release zmodem_bench
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BENCH=${ORVANE_ZMODEM_BENCH:-$ROOT/build/release/bench/zmodem_bench}
[ -x "$BENCH" ] || { echo "zmodem_bench: $BENCH missing (scripts/build release zmodem_bench)" >&2; exit 1; }
SIZE_MIB=${1:-100}
ROUNDS=${2:-3}
base=/var/tmp
[ -d /dev/shm ] && [ "$(df -Pm /dev/shm | awk 'NR==2 {print $4}')" -gt $((SIZE_MIB * 8 + 400)) ] && base=/dev/shm
work=$(mktemp -d "$base/orvane-zmodem-bench.XXXXXX")
chmod 755 "$work"
cleanup() {
  "$ROOT/scripts/ssh-peer" stop "$work/peer" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
setup=$("$ROOT/scripts/ssh-peer" setup)
field() { sed -n "s/^$1=//p" <<<"$setup"; }
user=$(field user)
key=$(field key_ed25519)
port=$("$ROOT/scripts/ssh-peer" start "$work/peer" 0 "Match all" "LogLevel ERROR" | sed -n 's/^port=//p')
remote="$work/remote"; local="$work/local"
mkdir -p "$remote/in" "$local/in" "$local/out" "$work/lrzsz"
chown -R "$user" "$remote"
head -c "$((SIZE_MIB * 1024 * 1024))" /dev/urandom > "$remote/big.bin"
cp "$remote/big.bin" "$local/out/big.bin"
chmod 644 "$remote/big.bin"
# About 100 MB of printable text for the recording measure.
head -c 75000000 /dev/urandom | base64 > "$remote/text.txt"
chmod 644 "$remote/text.txt"
sum=$(sha256sum < "$remote/big.bin" | cut -d' ' -f1)

ssh_tt=(ssh -tt -e none -q -i "$key" -p "$port" -o BatchMode=yes -o StrictHostKeyChecking=no
        -o "UserKnownHostsFile=$work/known_hosts" "$user@127.0.0.1")
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }'
}
fifo="$work/fifo"
mkfifo "$fifo"
lrzsz_receive() { (cd "$work/lrzsz" && rm -f big.bin && rz -q -y < "$fifo") | "${ssh_tt[@]}" "cd '$remote' && sz -q big.bin" > "$fifo"; }
lrzsz_send() { (cd "$local/out" && sz -q big.bin < "$fifo") | "${ssh_tt[@]}" "cd '$remote/in' && rz -q -y" > "$fifo"; }
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
recv=(); send=()
for round in $(seq "$ROUNDS"); do
  recv+=("$(seconds lrzsz_receive)")
  send+=("$(seconds lrzsz_send)")
  [ "$(sha256sum < "$work/lrzsz/big.bin" | cut -d' ' -f1)" = "$sum" ] || { echo "zmodem_bench: lrzsz receive differs" >&2; exit 1; }
  echo "lrzsz round $round: sz ${recv[-1]} s, rz ${send[-1]} s"
done
lrzsz_sz=$(median "${recv[@]}")
lrzsz_rz=$(median "${send[@]}")

out=$(QT_QPA_PLATFORM=offscreen "$BENCH" --port "$port" --user "$user" --password-file "$(field password_file)" --remote-dir "$remote" \
  --local-dir "$local" --file big.bin --text "$remote/text.txt" --rounds "$ROUNDS" | tee /dev/stderr)
value() { sed -n "s/^$1=//p" <<<"$out"; }
[ "$(sha256sum < "$remote/in/big.bin" | cut -d' ' -f1)" = "$sum" ] || { echo "zmodem_bench: Orvane's send differs" >&2; exit 1; }
mb() { awk -v s="$1" -v m="$SIZE_MIB" 'BEGIN { printf "%.1f", m * 1.048576 / s }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo
echo "sz on the host -> here ($SIZE_MIB MiB): orvane $(value orvane_sz_seconds) s ($(mb "$(value orvane_sz_seconds)") MB/s), lrzsz $lrzsz_sz s ($(mb "$lrzsz_sz") MB/s), ratio $(ratio "$lrzsz_sz" "$(value orvane_sz_seconds)")x"
echo "here -> rz on the host ($SIZE_MIB MiB): orvane $(value orvane_rz_seconds) s ($(mb "$(value orvane_rz_seconds)") MB/s), lrzsz $lrzsz_rz s ($(mb "$lrzsz_rz") MB/s), ratio $(ratio "$lrzsz_rz" "$(value orvane_rz_seconds)")x"
echo "cat of 100 MB text: recording off $(value cat_seconds) s, on $(value cat_recorded_seconds) s, on/off $(ratio "$(value cat_recorded_seconds)" "$(value cat_seconds)")x"
echo "the same text through the emulator here: recording off $(value fed_seconds) s, on $(value fed_recorded_seconds) s, on/off $(ratio "$(value fed_recorded_seconds)" "$(value fed_seconds)")x"
