#!/usr/bin/env bash
# docs/shots.sh [en|zh ...] — takes the user guide's pictures (docs/images/NAME-LANG.png)
# from the running program: a throwaway sshd (scripts/ssh-peer), a store with two
# hosts and an OpenSSH config to import, Orvane on a virtual 1600x1000 screen in
# the language asked for (through the system locale), driven with xdotool.
# Needs root (the test sshd), Xvfb, xdotool and ImageMagick's import.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=$ROOT/docs/images
BUILD=${ORVANE_BUILD:-$ROOT/build/asan}
if [ ! -x "$BUILD/src/app/orvane" ] || [ ! -x "$BUILD/src/cli/orvane-cli" ]; then
  "$ROOT/scripts/build" release orvane orvane-cli
  BUILD=$ROOT/build/release
fi
languages=("$@")
[ ${#languages[@]} -gt 0 ] || languages=(en zh)
mkdir -p "$OUT"

# Where to click, per language (the window is centred, 1300x800 at 150,100).
# The status bar's left entries are as wide as their labels.
declare -A at_en=([add]="963 213" [import]="1079 213" [import_item]="1150 245" [jump_tab]="490 312"
  [row1]="490 321" [next]="1036 711" [files]="1187 880" [tunnels]="561 880" [snippets]="829 880"
  [hosts]="235 259" [notes]="235 397" [settings]="244 489")
declare -A at_zh=([add]="1069 215" [import]="1173 215" [import_item]="1210 247" [jump_tab]="490 312"
  [row1]="490 323" [next]="1036 711" [files]="1187 880" [tunnels]="553 880" [snippets]="737 880"
  [hosts]="235 259" [notes]="235 397" [settings]="244 489")

W=
app=
xvfb=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  [ -n "$W" ] && "$ROOT/scripts/ssh-peer" stop "$W/peer" >/dev/null 2>&1 || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
trap "exit 1" INT TERM

for lang in "${languages[@]}"; do
  case $lang in
    en) locale=en_US.UTF-8 ;;
    zh) locale=zh_CN.UTF-8 ;;
    *) echo "shots: unknown language $lang (en or zh)" >&2; exit 1 ;;
  esac
  W=$(mktemp -d /tmp/orvane-docs-XXXXXX)
  mkdir -p "$W/Orvane" "$W/home/.ssh"
  port=$("$ROOT/scripts/ssh-peer" start "$W/peer" | sed -n 's/^port=//p')
  password=$(cat /var/lib/orvane-test-peer/keys/password)
  cat >"$W/hosts.json" <<J
[{"id":"h1","ipAddress":"127.0.0.1","port":$port,"groupId":"default","username":"orvane-test","password":"$password","name":"web-1","remark":"nginx","lastConnection":null,"order":1,"connectionType":0,"encoding":"utf-8","syncStatus":0,"certificateId":null,"version":1,"connectStatus":0,"jumpHostIds":null},
 {"id":"h2","ipAddress":"127.0.0.1","port":$port,"groupId":"default","username":"orvane-test","password":"$password","name":"db-1","remark":"postgres","lastConnection":null,"order":2,"connectionType":0,"encoding":"utf-8","syncStatus":0,"certificateId":null,"version":1,"connectStatus":0,"jumpHostIds":null}]
J
  HOME=$W/home "$BUILD/src/cli/orvane-cli" store import --dir "$W/Orvane" --box hosts "$W/hosts.json" >/dev/null
  echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$W/peer/host_ed25519.pub")" >"$W/Orvane/known_hosts"
  cat >"$W/home/.ssh/config" <<C
Host bastion
    HostName 127.0.0.1
    Port $port
    User orvane-test
    Compression yes

Host app
    HostName 127.0.0.3
    ProxyJump bastion
    LocalForward 8080 localhost:80
    ProxyCommand nc %h %p
C
  display=:$((700 + RANDOM % 200))
  Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=$display
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  (cd "$W" && HOME=$W/home LANG=$locale LC_ALL=$locale ASAN_OPTIONS=detect_leaks=0 exec "$BUILD/src/app/orvane") \
    >"$W/orvane.out" 2>&1 &
  app=$!
  for _ in $(seq 300); do xwininfo -root -tree 2>/dev/null | grep -q '"Orvane"' && break; sleep 0.1; done
  sleep 4

  at() { local v="at_${lang}[$1]"; echo "${!v}"; }
  click() { xdotool mousemove $1 $2 click 1; sleep "${3:-1.5}"; }
  # The window only (dialogs dim it; the screen around it is empty).
  shot() { import -window root -crop 1300x800+150+100 +repage "$OUT/$1-$lang.png"; echo "docs/images/$1-$lang.png"; }

  shot hosts
  click $(at add); shot host-editor
  click $(at jump_tab); shot jump-hosts
  xdotool key Escape; sleep 1
  xdotool mousemove $(at row1) click --repeat 2 --delay 80 1; sleep ${ORVANE_SHOTS_LOGIN_WAIT:-10}
  # The test user logs in keyboard-interactive; then the what's-new card.
  xdotool type "$password"; xdotool key Return; sleep 4
  for _ in 1 2 3; do click $(at next) 0.8; done
  sleep 12; shot terminal
  click $(at files) 4; shot files
  click $(at snippets) 2; shot snippets
  click $(at tunnels) 2
  xdotool mousemove 993 623 click 1; sleep 2; shot tunnels   # "Forward" adds the rule shown
  xdotool key Escape; sleep 1
  click $(at notes); click 524 279 1; click 799 787 2
  xdotool mousemove 900 400 click 1; xdotool type "make release && ./deploy.sh"; sleep 0.5
  click 406 175 2; shot notes
  click $(at settings) 2; shot settings
  click $(at hosts); click $(at import) 1; click $(at import_item); xdotool key Return; sleep 3; shot import

  kill "$app"; wait "$app" 2>/dev/null || true; app=
  kill "$xvfb"; wait "$xvfb" 2>/dev/null || true; xvfb=
  "$ROOT/scripts/ssh-peer" stop "$W/peer" >/dev/null 2>&1 || true
  rm -rf "$W"; W=
done
