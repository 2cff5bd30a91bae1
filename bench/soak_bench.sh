#!/usr/bin/env bash
# The soak: Orvane whole, on a virtual screen, with 50 tabs on three
# throwaway sshd instances on loopback (the third reached through the first
# as a jump host) for 30 minutes, with output, typing, dropped and restored
# connections, tabs closed and reopened, transfers, a tunnel and the
# monitor; its memory, file descriptors, threads and CPU every minute
# (soak_bench.cpp says what it checks). Needs root, like the sshd fixture.
#
#   bench/soak_bench.sh [--short] [--minutes M] [--tabs N] [--seed S]
#                       [--screenshot PNG] [--rss-limit PERCENT|off]
#
# --short is the suite's run: two minutes, a sample every 10 s. Without
# root, sshd or Xvfb the run is skipped (exit 77), or fails when CI=true.
# Build first: scripts/build release soak_bench (ORVANE_SOAK_BENCH names
# another build of it, such as the sanitizer one; ORVANE_SOAK_WRAP a command
# to run it under, such as "gdb -batch -ex run -ex bt --args").
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BENCH=${ORVANE_SOAK_BENCH:-$ROOT/build/release/bench/soak_bench}
[ -x "$BENCH" ] || { echo "soak_bench: $BENCH missing (scripts/build release soak_bench)" >&2; exit 1; }

missing=
[ "$(id -u)" = 0 ] || missing="root"
[ -x "${SSHD:-/usr/sbin/sshd}" ] || missing="${missing:+$missing, }sshd"
command -v Xvfb >/dev/null || missing="${missing:+$missing, }Xvfb"
if [ -n "$missing" ]; then
  if [ "${CI:-}" = true ]; then
    echo "soak_bench: needs $missing" >&2
    exit 1
  fi
  echo "soak_bench: skipped, needs $missing"
  exit 77
fi

. "$ROOT/bench/lib/app_bench.sh"
app_bench_init
user=$(app_bench_field user)
home=$(app_bench_field home)
# The remote folder of this run's transfers, in the test user's home.
tag=orvane-soak-$$-$RANDOM
app_bench_extra_cleanup='rm -rf "${home:?}/$tag"'

store=$work/app/Orvane
peers=()
for name in a b c; do
  # Keys only (a keyboard-interactive round would wait for the user);
  # connections log only errors, as a long run opens many channels.
  app_bench_peer "peer-$name" "KbdInteractiveAuthentication no" "Match all" "LogLevel ERROR"
  peers+=(--peer "$peer_port:$peer_pid")
  app_bench_known_host "$store" "$peer_port" "$peer_dir"
done
# A file to send up and back: random, so a wrong byte shows.
head -c 3000000 /dev/urandom >"$work/soak-upload.bin"
chmod 644 "$work/soak-upload.bin"

app_bench_xvfb
status=0
(cd "$work/app" && DISPLAY=$display HOME=$work/app ${ORVANE_SOAK_WRAP:-} "$BENCH" --user "$user" --key "$(app_bench_field key_ed25519)" \
  "${peers[@]}" --upload "$work/soak-upload.bin" --remote-tag "$tag" "$@") || status=$?
if [ "$status" -gt 128 ]; then
  echo "soak_bench: the program ended by signal $((status - 128))" >&2
fi
exit "$status"
