#!/usr/bin/env bash
# two_players_picture.sh [OUT_DIR]: two players' trucks side by side on a real game server, each
# seen from the other's window with its name tag, the chat open with a line from each. Starts
# estrada-server on server 19's port and two games in windows under Xvfb (build/ first); writes
# two_players_a.png and two_players_b.png.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screens}")
mkdir -p "$out"
bin=build/bin
dir=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$dir"' EXIT
"$bin/estrada-server" -port7019 >"$dir/server.log" 2>&1 &
server=$!
for i in $(seq 100); do
  grep -q "network server listening" "$dir/server.log" && break
  kill -0 "$server" 2>/dev/null || { echo "the server did not start:"; cat "$dir/server.log"; exit 1; }
  sleep 0.1
done
for who in a b; do
  mkdir -p "$dir/$who"
  sed "s|SHOT_A|$out/two_players_a.png|; s|SHOT_B|$out/two_players_b.png|" \
    "tools/two_players_$who.script" >"$dir/$who.script"
done
# No presence database: the server list only needs the server itself. Each game its own seed,
# so each player its own nickname.
run() {
  ESTRADA_DB_URL=http://127.0.0.1:9/ SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
    "$bin/estrada" --data-dir "$dir/$1" --locale pt_BR --seed "$2" --script "$dir/$1.script" \
    >"$dir/$1.out" 2>"$dir/$1.err"
}
run a 1 & first=$!
run b 7 & second=$!
status=0
wait "$first" || status=1
wait "$second" || status=1
if [ $status -ne 0 ]; then
  for who in a b; do echo "--- $who:"; cat "$dir/$who.out"; tail -20 "$dir/$who.err"; done
  exit 1
fi
echo "wrote $out/two_players_a.png and $out/two_players_b.png"
