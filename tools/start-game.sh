#!/usr/bin/env bash
# Starts the game from build/bin in a window. Without a display it says how to get one and runs
# the headless demonstration instead, so ./play always shows something.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${ESTRADA_BIN:-build/bin/estrada}
server=${ESTRADA_SERVER_BIN:-build/bin/estrada-server}
presence=${ESTRADA_PRESENCE_BIN:-build/bin/estrada-presence}

# The twenty game servers of online play, on this machine's UDP ports 7001-7020, unless
# ESTRADA_NO_LOCAL_SERVERS is set (a remote host serves them). They idle cheaply while empty
# and stop with the game.
servers=()
stop_servers() {
  [ ${#servers[@]} -eq 0 ] && return
  kill "${servers[@]}" 2>/dev/null || true
  wait "${servers[@]}" 2>/dev/null || true
}
trap stop_servers EXIT
if [ -z "${ESTRADA_NO_LOCAL_SERVERS:-}" ] && [ -x "$server" ]; then
  log_dir=${TMPDIR:-/tmp}/estrada-servers
  mkdir -p "$log_dir"
  for n in $(seq 1 20); do
    "$server" "-port$((7000 + n))" >"$log_dir/server-$n.log" 2>&1 &
    servers+=("$!")
  done
fi

# Without a display the window cannot open, so whatever was asked the headless demonstration
# plays instead (in the given data directory, or a temporary one). This is decided before the
# presence database starts, because the database reads its access token from the same data
# directory as the game: two different directories mean two tokens and refused writes.
data_dir=
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  [ "${args[$i]}" = --data-dir ] && data_dir=${args[$((i + 1))]:-}
done
headless=
for a in "$@"; do [ "$a" = --headless ] && headless=1; done
demo=
demo_dir=
if [ -z "$headless" ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  demo=1
  if [ -z "$data_dir" ]; then
    demo_dir=$(mktemp -d)
    data_dir=$demo_dir
  fi
fi
cleanup() {
  stop_servers
  [ -n "$demo_dir" ] && rm -rf "$demo_dir"
  return 0
}
trap cleanup EXIT

# The local presence database that feeds the server list, unless a database is configured
# elsewhere (ESTRADA_DB_URL). It reads the access token from the game's data directory, so it is
# given the same one.
if [ -z "${ESTRADA_DB_URL:-}" ] && [ -x "$presence" ]; then
  log_dir=${TMPDIR:-/tmp}/estrada-servers
  mkdir -p "$log_dir"
  "$presence" ${data_dir:+--data-dir "$data_dir"} --seed-ports 7001-7020 \
    >"$log_dir/presence.log" 2>&1 &
  servers+=("$!")
fi

if [ -z "$demo" ]; then "$bin" "$@"; exit $?; fi
cat <<'MSG'
estrada: no display here. To play in a window on a machine without one, run it under Xvfb:
  xvfb-run -a -s "-screen 0 1280x720x24" build/bin/estrada --screenshot menu.png
or drive it headless through the console:
  build/bin/estrada --headless --script tools/demo.script
Running the headless demonstration now.
MSG
"$bin" --headless --data-dir "$data_dir" --locale pt_BR --script tools/demo.script
