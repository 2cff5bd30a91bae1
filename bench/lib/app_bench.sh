# Shared by the benchmark scripts that run the whole application on a
# virtual screen against throwaway sshd instances (source it after setting
# ROOT to the tree's root). Needs root, like the sshd fixture.
#
#   app_bench_init            a work folder ($work, readable by the test user),
#                             removed with everything started here on exit;
#                             $setup holds `scripts/ssh-peer setup`'s lines
#   app_bench_field NAME      one of those lines' values (user, key_ed25519 …)
#   app_bench_peer NAME [sshd_config lines...]
#                             an sshd in $work/NAME; sets $peer_port, $peer_pid
#                             and $peer_dir
#   app_bench_known_host STORE PORT DIR
#                             trusts the peer in DIR on PORT in the known_hosts
#                             of the store folder STORE, as after a first
#                             connection the user accepted
#   app_bench_xvfb            a virtual screen; sets $display

app_bench_cleanup() {
  local dir
  [ -n "${app_bench_xvfb_pid:-}" ] && kill "$app_bench_xvfb_pid" 2>/dev/null || true
  for dir in "${app_bench_peers[@]}"; do
    "$ROOT/scripts/ssh-peer" stop "$dir" >/dev/null 2>&1 || true
  done
  [ -n "${app_bench_extra_cleanup:-}" ] && eval "$app_bench_extra_cleanup"
  rm -rf "$work"
}

app_bench_init() {
  app_bench_peers=()
  app_bench_xvfb_pid=
  work=$(mktemp -d)
  chmod 755 "$work"
  trap app_bench_cleanup EXIT
  setup=$("$ROOT/scripts/ssh-peer" setup)
}

app_bench_field() { sed -n "s/^$1=//p" <<<"$setup"; }

app_bench_peer() {
  local name=$1 out
  shift
  peer_dir=$work/$name
  app_bench_peers+=("$peer_dir")
  out=$("$ROOT/scripts/ssh-peer" start "$peer_dir" 0 "$@")
  peer_port=$(sed -n 's/^port=//p' <<<"$out")
  peer_pid=$(sed -n 's/^pid=//p' <<<"$out")
}

app_bench_known_host() {
  local store=$1 port=$2 dir=$3
  # The store folder is the owner's alone, as the program makes it.
  mkdir -p "$store"
  chmod 700 "$store"
  echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$dir/host_ed25519.pub")" >>"$store/known_hosts"
  chmod 600 "$store/known_hosts"
}

app_bench_xvfb() {
  display=:$((90 + RANDOM % 400))
  Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  app_bench_xvfb_pid=$!
  for _ in $(seq 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "Xvfb did not start on $display" >&2
  return 1
}
