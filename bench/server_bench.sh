#!/usr/bin/env bash
# orvane-server under load, beside nginx serving the same 1 MiB as a static
# file in the same run:
#   1. 200 concurrent clients, each signing in, uploading a 1 MiB backup,
#      listing, downloading it and removing it again, for 60 s (SQLite);
#   2. the download alone from the server, then the same 1 MiB file from
#      nginx (the ceiling), 200 clients each;
#   3. 100 assistant streams open at once (a slow loopback model): the
#      server's memory and threads;
#   4. kill -9 of the server in the middle of uploads, restart, and every
#      upload that was answered with success read back (SHA-256).
# Environment: SECONDS_MIXED (60), SECONDS_EACH (15), CLIENTS (200).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN="$ROOT/build/release"
SERVER="$BIN/src/server/orvane-server"
LOAD="$BIN/bench/server_load_bench"
"$ROOT/scripts/build" release orvane-server server_load_bench >/dev/null
MIXED=${SECONDS_MIXED:-60}
EACH=${SECONDS_EACH:-15}
CLIENTS=${CLIENTS:-200}
PASSWORD=bench-password-1

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# Starts the server on $1 (data folder) with the remaining options; sets
# server_pid and server_port.
start_server() {
  local data=$1; shift
  server_port=$(free_port)
  "$SERVER" --data "$data" --port "$server_port" --access-log off "$@" >>"$work/server.log" 2>&1 &
  server_pid=$!
  pids+=("$server_pid")
  for _ in $(seq 100); do
    curl -sf "http://127.0.0.1:$server_port/health" >/dev/null && return 0
    sleep 0.1
  done
  echo "server_bench: orvane-server did not start" >&2; cat "$work/server.log" >&2; return 1
}

echo "machine: $(nproc) cores, load $(cut -d" " -f1-3 /proc/loadavg); orvane-server: 2 I/O threads, 8 database workers, 4 hashing workers, SQLite (WAL, synchronous=FULL)"
start_server "$work/data"
echo "creating $CLIENTS accounts …"
seq 0 $((CLIENTS - 1)) | xargs -P 8 -I{} "$SERVER" admin --data "$work/data" user add --name bench{} \
  --email bench{}@example.org --password "$PASSWORD" >/dev/null

# nginx with the same 1 MiB as a static file.
mkdir -p "$work/nginx/logs" "$work/nginx/static"
head -c $((768 * 1024)) /dev/urandom | base64 -w0 > "$work/nginx/static/1mib.bin"
nginx_port=$(free_port)
chmod 755 "$work" "$work/nginx" "$work/nginx/static"
cat > "$work/nginx/nginx.conf" <<CONF
daemon off;
worker_processes auto;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log;
events { worker_connections 4096; }
http {
  access_log off;
  sendfile on;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  server { listen 127.0.0.1:$nginx_port; keepalive_requests 100000; location /static/ { root $work/nginx; } }
}
CONF
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" &
pids+=($!)
sleep 0.5

common=(--port "$server_port" --clients "$CLIENTS" --users bench --user-count "$CLIENTS" --password "$PASSWORD")
echo
echo "== 1a. $CLIENTS clients, each round: log-in, 1 MiB upload, list, download, remove; ${MIXED} s =="
"$LOAD" load "${common[@]}" --seconds "$MIXED" --mix full --login every
echo
echo "== 1b. the same rounds after one log-in per client (the desktop keeps its token); ${MIXED} s =="
"$LOAD" load "${common[@]}" --seconds "$MIXED" --mix full --login once
echo
echo "== 2a. $CLIENTS clients downloading a 1 MiB backup from orvane-server; ${EACH} s =="
"$LOAD" load "${common[@]}" --seconds "$EACH" --mix download
echo
echo "== 2b. $CLIENTS clients downloading the same 1 MiB as a static file from nginx; ${EACH} s =="
"$LOAD" load --port "$nginx_port" --clients "$CLIENTS" --seconds "$EACH" --mix static --static-path /static/1mib.bin
echo
kill "$server_pid"; wait "$server_pid" 2>/dev/null || true

echo "== 3. 100 assistant streams open at once =="
model_port=$(free_port)
python3 "$ROOT/bench/support/slow_model.py" "$model_port" &
pids+=($!)
sleep 0.5
start_server "$work/data" --ai-base-url "http://127.0.0.1:$model_port/v1" --ai-model slow --ai-per-client 100000
"$LOAD" streams --port "$server_port" --count 100 --pid "$server_pid"
kill "$server_pid"; wait "$server_pid" 2>/dev/null || true
echo

echo "== 4. kill -9 in the middle of uploads (50 clients), restart, read every answered upload =="
start_server "$work/data"
"$LOAD" load --port "$server_port" --clients 50 --users bench --user-count 50 --password "$PASSWORD" \
  --seconds 8 --mix full --record "$work/answered.tsv" > "$work/kill-load.txt" &
load_pid=$!
sleep 4
kill -9 "$server_pid"
wait "$load_pid" || true
tail -1 "$work/kill-load.txt"
start_server "$work/data"
"$LOAD" verify --port "$server_port" --password "$PASSWORD" --record "$work/answered.tsv"
