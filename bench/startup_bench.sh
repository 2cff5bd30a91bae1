#!/usr/bin/env bash
# Start-up and the hosts list at scale, on a virtual screen:
#  - cold start to the first painted frame of the hosts list and the idle
#    memory, with 0, 1,000 and 10,000 hosts (all on loopback addresses),
#    beside a bare Qt Widgets window started the same way (bare_window_bench);
#  - with 10,000 hosts, a search typed key by key and scrolling the whole
#    list (hosts_list_bench).
#
#   bench/startup_bench.sh [ROUNDS]
#
# Build first: scripts/build release orvane orvane-cli startup_bench bare_window_bench hosts_list_bench
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=${ORVANE_BENCH_BIN:-$ROOT/build/release}
rounds=${1:-5}
for program in src/app/orvane src/cli/orvane-cli bench/startup_bench bench/bare_window_bench bench/hosts_list_bench; do
  [ -x "$BIN/$program" ] || { echo "startup_bench: $BIN/$program missing (scripts/build release)" >&2; exit 1; }
done
work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Hosts on 127.0.0.0/8 only, a third of them in five groups, every other one with a remark.
hosts_json() {
  awk -v n="$1" 'BEGIN {
    printf "["
    for (i = 0; i < n; i++) {
      group = (i % 3) ? "default" : sprintf("g%d", i % 5)
      remark = (i % 2) ? sprintf("\"rack %d\"", i % 40) : "null"
      printf "%s{\"id\":\"h%05d\",\"ipAddress\":\"127.%d.%d.%d\",\"port\":22,\"groupId\":\"%s\",\"username\":\"user\",\"password\":\"pw%d\",\"name\":\"server-%05d\",\"remark\":%s,\"lastConnection\":null,\"order\":%d,\"connectionType\":0,\"encoding\":\"utf-8\",\"syncStatus\":0,\"certificateId\":null,\"version\":1,\"connectStatus\":0,\"jumpHostIds\":null}",
        (i ? "," : ""), i, int(i / 65536) % 256, int(i / 256) % 256, (i % 256) ? i % 256 : 1, group, i, i, remark, i
    }
    printf "]"
  }'
}
groups_json='[{"id":"g0","name":"web","color":"FF2196F3","syncStatus":0,"version":1,"hostNum":0},{"id":"g1","name":"db","color":"FF4CAF50","syncStatus":0,"version":1,"hostNum":0},{"id":"g2","name":"cache","color":"FFFF9800","syncStatus":0,"version":1,"hostNum":0},{"id":"g3","name":"batch","color":"FF9C27B0","syncStatus":0,"version":1,"hostNum":0},{"id":"g4","name":"edge","color":"FFF44336","syncStatus":0,"version":1,"hostNum":0}]'
for n in 0 1000 10000; do
  mkdir -p "$work/s$n/Orvane"
  echo "$groups_json" >"$work/groups.json"
  "$BIN/src/cli/orvane-cli" store import --dir "$work/s$n/Orvane" --box groups "$work/groups.json" >/dev/null
  if [ "$n" -gt 0 ]; then
    hosts_json "$n" >"$work/hosts$n.json"
    "$BIN/src/cli/orvane-cli" store import --dir "$work/s$n/Orvane" --box hosts "$work/hosts$n.json" >/dev/null
  fi
done

display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display

echo "cold start to the first painted frame, and resident memory 3 s later:"
(cd "$work/s0" && "$BIN/bench/startup_bench" --rounds "$rounds" --label "bare Qt window" -- "$BIN/bench/bare_window_bench")
for n in 0 1000 10000; do
  # The first start of a store also writes what it lacks (settings): not a cold start to measure.
  (cd "$work/s$n" && "$BIN/bench/startup_bench" --rounds 1 --idle 1 --label warm-up -- "$BIN/src/app/orvane" >/dev/null)
  (cd "$work/s$n" && "$BIN/bench/startup_bench" --rounds "$rounds" --label "Orvane, $n hosts" -- "$BIN/src/app/orvane")
done
echo
echo "the hosts list with 10,000 hosts:"
(cd "$work/s10000" && "$BIN/bench/hosts_list_bench")
