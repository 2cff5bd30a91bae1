#!/usr/bin/env bash
# Many small things over SFTP, Orvane beside OpenSSH, in one run, on
# loopback against a throwaway sshd (aes128-gcm only, keys only):
#   - listing a folder of ENTRIES entries: `orvane-cli sftp ls` (the
#     browser's listing call, printed as ls -l does) vs OpenSSH
#     `sftp` batch `ls -l`;
#   - a folder of FILES small files (1–4 KiB, in 100 sub-folders) up and
#     down: `orvane-cli sftp put -r|get -r` (the browser's folder transfer:
#     a tar archive each way) vs `scp -r` and OpenSSH `sftp -r`.
#
#   bench/sftp_tree_bench.sh [ENTRIES] [FILES] [ROUNDS]   (default 10000 20000 3;
#                                                          needs root, like the sshd fixture)
#
# Every figure is a whole command, log-in included; the median of the rounds
# is reported (the clients alternate within each round). The copied folders
# are compared with the source (diff -r).
# Build first: scripts/build release orvane-cli
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
CLI=${ORVANE_CLI:-$ROOT/build/release/src/cli/orvane-cli}
ENTRIES=${1:-10000}
FILES=${2:-20000}
ROUNDS=${3:-3}
[ -x "$CLI" ] || { echo "sftp_tree_bench: $CLI missing (scripts/build release orvane-cli)" >&2; exit 1; }

. "$ROOT/bench/lib/app_bench.sh"
app_bench_init
user=$(app_bench_field user)
key=$(app_bench_field key_ed25519)
app_bench_peer peer "Ciphers aes128-gcm@openssh.com" "KbdInteractiveAuthentication no" "Match all" "LogLevel ERROR"
port=$peer_port
conn=(--host 127.0.0.1 --port "$port" --user "$user" --key "$key" --known-hosts "$work/known_hosts")
openssh=(-q -i "$key" -o BatchMode=yes -o StrictHostKeyChecking=no -o "UserKnownHostsFile=$work/known_hosts_openssh"
         -o Ciphers=aes128-gcm@openssh.com)

echo "preparing a folder of $ENTRIES entries and one of $FILES small files..."
mkdir -p "$work/wide" "$work/small"
(cd "$work/wide" && seq -f "entry-%05g.txt" "$ENTRIES" | xargs touch)
python3 - "$work/small" "$FILES" <<'EOF'
import os, random, sys
root, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(7)
for i in range(count):
    folder = os.path.join(root, "part-%02d" % (i % 100))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "file-%05d.dat" % i), "wb") as f:
        f.write(rng.randbytes(rng.randint(1024, 4096)))
EOF
chown -R "$user" "$work/wide"
mkdir -p "$work/remote"
chown "$user" "$work/remote"

seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }'
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
same() { diff -r "$work/small" "$1" >/dev/null || { echo "sftp_tree_bench: $1 differs from the source" >&2; exit 1; }; }

ls_o=(); ls_s=()
up_o=(); up_scp=(); up_s=(); down_o=(); down_scp=(); down_s=()
for round in $(seq "$ROUNDS"); do
  ls_o+=("$(seconds "$CLI" sftp ls "${conn[@]}" "$work/wide")")
  ls_s+=("$(seconds sftp "${openssh[@]}" -P "$port" -b <(echo "ls -l $work/wide") "$user@127.0.0.1")")
  # Each client uploads into a folder of its own and downloads the folder another uploaded.
  rm -rf "$work/remote/"* "$work/back-"*
  mkdir "$work/remote/orvane"
  chown "$user" "$work/remote/orvane"
  up_o+=("$(seconds "$CLI" sftp put -r "${conn[@]}" "$work/small" "$work/remote/orvane")")
  up_scp+=("$(seconds scp -r "${openssh[@]}" -P "$port" "$work/small" "$user@127.0.0.1:$work/remote/scp")")
  up_s+=("$(seconds sftp "${openssh[@]}" -P "$port" -b <(echo "mkdir $work/remote/sftp"; echo "put -r $work/small $work/remote/sftp") "$user@127.0.0.1")")
  mkdir -p "$work/back-orvane" "$work/back-sftp"
  down_o+=("$(seconds "$CLI" sftp get -r "${conn[@]}" "$work/remote/scp" "$work/back-orvane")")
  down_scp+=("$(seconds scp -r "${openssh[@]}" -P "$port" "$user@127.0.0.1:$work/remote/sftp/small" "$work/back-scp")")
  down_s+=("$(seconds sftp "${openssh[@]}" -P "$port" -b <(echo "get -r $work/remote/orvane/small $work/back-sftp") "$user@127.0.0.1")")
  same "$work/remote/orvane/small"
  same "$work/remote/scp"
  same "$work/remote/sftp/small"
  same "$work/back-orvane/scp"
  same "$work/back-scp"
  same "$work/back-sftp/small"
  echo "round $round: ls ${ls_o[-1]} / ${ls_s[-1]} s; up ${up_o[-1]} / ${up_scp[-1]} / ${up_s[-1]} s;" \
       "down ${down_o[-1]} / ${down_scp[-1]} / ${down_s[-1]} s (orvane / scp / sftp)"
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf '\nMedian of %s rounds, seconds (whole command, log-in included); ratio = peer / orvane (above 1: orvane faster)\n' "$ROUNDS"
printf '%-34s %9s %9s %9s %10s %10s\n' task orvane scp sftp "vs scp" "vs sftp"
lo=$(median "${ls_o[@]}"); ls=$(median "${ls_s[@]}")
printf '%-34s %9s %9s %9s %10s %9sx\n' "list $ENTRIES entries" "$lo" - "$ls" - "$(ratio "$ls" "$lo")"
for dir in up down; do
  o=$(eval median "\${${dir}_o[@]}"); c=$(eval median "\${${dir}_scp[@]}"); s=$(eval median "\${${dir}_s[@]}")
  printf '%-34s %9s %9s %9s %9sx %9sx\n' "$FILES small files $([ $dir = up ] && echo up || echo down)" \
    "$o" "$c" "$s" "$(ratio "$c" "$o")" "$(ratio "$s" "$o")"
done
