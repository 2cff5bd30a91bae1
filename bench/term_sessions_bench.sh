#!/usr/bin/env bash
# Memory with 1, 10 and 20 open terminal sessions and the time to a usable
# prompt, Orvane beside `ssh -tt`, against a throwaway sshd on loopback
# (needs root, like the sshd fixture).
#
#   bench/term_sessions_bench.sh [ROUNDS]
#
# Build first: scripts/build release term_sessions_bench
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BENCH=${ORVANE_TERM_BENCH:-$ROOT/build/release/bench/term_sessions_bench}
[ -x "$BENCH" ] || { echo "term_sessions_bench: $BENCH missing (scripts/build release term_sessions_bench)" >&2; exit 1; }
work=$(mktemp -d)
chmod 755 "$work"
cleanup() {
  "$ROOT/scripts/ssh-peer" stop "$work/peer" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
setup=$("$ROOT/scripts/ssh-peer" setup)
field() { sed -n "s/^$1=//p" <<<"$setup"; }
# Keys only, so both clients log in the same way.
port=$("$ROOT/scripts/ssh-peer" start "$work/peer" 0 "KbdInteractiveAuthentication no" | sed -n "s/^port=//p")
QT_QPA_PLATFORM=offscreen "$BENCH" --port "$port" --user "$(field user)" --key "$(field key_ed25519)" --rounds "${1:-5}"
