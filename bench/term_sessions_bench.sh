#!/usr/bin/env bash
# Orvane's terminal tabs beside OpenSSH, against a throwaway sshd on loopback
# (needs root, like the sshd fixture): time to a usable prompt, memory with
# 1, 10 and 20 idle tabs, and `cat` of a 100 MB file and `seq 1 10000000` in
# a tab, beside ssh to /dev/null and beside xterm running them here. Orvane
# runs whole, with its window on a virtual screen and its store in a fresh
# folder.
#
#   bench/term_sessions_bench.sh [ROUNDS] [MEGABYTES] [SEQ_COUNT]
#
# Build first: scripts/build release term_sessions_bench
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BENCH=${ORVANE_TERM_BENCH:-$ROOT/build/release/bench/term_sessions_bench}
[ -x "$BENCH" ] || { echo "term_sessions_bench: $BENCH missing (scripts/build release term_sessions_bench)" >&2; exit 1; }
rounds=${1:-5}
megabytes=${2:-100}
seq_count=${3:-10000000}
command -v xterm >/dev/null || { echo "term_sessions_bench: xterm missing (scripts/setup installs it)" >&2; exit 1; }
. "$ROOT/bench/lib/app_bench.sh"
app_bench_init
# Keys only, so both clients log in the same way.
app_bench_peer peer "KbdInteractiveAuthentication no"
port=$peer_port
# Random bytes as base64 text: printable lines of 76 characters.
head -c $((megabytes * 1000000 * 3 / 4)) /dev/urandom | base64 >"$work/cat.txt"
chmod 644 "$work/cat.txt"
echo "file: $(stat -c %s "$work/cat.txt") bytes"

app_bench_xvfb
mkdir "$work/app"
(cd "$work/app" && DISPLAY=$display HOME=$work/app "$BENCH" --port "$port" --user "$(app_bench_field user)" \
  --key "$(app_bench_field key_ed25519)" --rounds "$rounds" --cat "$work/cat.txt" --seq "$seq_count")
