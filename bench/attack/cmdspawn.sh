#!/usr/bin/env bash
# cmdspawn.sh BIN_DIR [SERVER_NUMBER]: one player on a local dedicated server (port 7000 + N,
# default 19) sends CmdSpawn 1000 times, one a frame, as a hostile client could; prints the
# vehicles every client sees, the server's memory before and after, and its CPU while the player
# then idles for 10 s. Loopback only.
set -euo pipefail
bin=$1 n=${2:-19}
port=$((7000 + n))
dir=$(mktemp -d)
spid=
trap '[ -n "$spid" ] && kill "$spid" 2>/dev/null; rm -rf "$dir"' EXIT
"$bin/estrada-server" -port$port >"$dir/server.log" 2>&1 &
spid=$!
for i in $(seq 100); do grep -q "network server listening" "$dir/server.log" && break; sleep 0.1; done
export ESTRADA_DB_URL=http://127.0.0.1:9/
coproc GAME { "$bin/estrada" --headless --data-dir "$dir/game" --script - 2>"$dir/game.err"; }
# The coprocess's pipes are not open in subshells, so answers come back in variables.
say() { echo "$1" >&"${GAME[1]}"; }
ask() { say "$1"; read -r answer <&"${GAME[0]}"; }
listing() {
  say "$1"
  answer=
  local line
  while read -r line <&"${GAME[0]}" && [ "$line" != "." ]; do answer+="$line"$'\n'; done
}
for c in "net online" "press EscolheuJogar" "step 1" "press EscolheuCaminhao" "step 1" \
         "press ModeloCargo2218/BotaoCompra1" "step 1" \
         "press ModeloCargo2218/DesejaComrpar1/ComprarVeiculoo1" "step 1" \
         "press ModeloCargo2218/BotaoComecar1" "step 1" \
         "press EscolheuCargo2218/ObjAtual/EscolheuOnline" "step 2" \
         "press EscolheuCargo2218/OBJAtivaOnline/Servers/Servidor$n" "step 2" \
         "press BTNSantaClara" "wait 3"; do
  say "$c"
done
ask scene
[ "$answer" = "Cena2" ] || { echo "the game did not reach the online scene"; cat "$dir/game.err"; exit 1; }
player=
for i in $(seq 60); do  # frames run as fast as they can here; the network takes wall time
  listing netobjects
  player=$(echo "$answer" | awk '$3 == "mine" && $4 == "Jogador" { print $1 }')
  [ -n "$player" ] && echo "$answer" | grep -q Cargo2218 && break
  say "step 6"
  sleep 0.1
done
[ -n "$player" ] || { echo "no player object"; echo "$answer"; tail -5 "$dir/server.log"; tail -5 "$dir/game.err"; exit 1; }
rss() { awk '/VmRSS/ { print $2 }' /proc/$spid/status; }
cpu() { awk '{ print $14 + $15 }' /proc/$spid/stat; }
rss0=$(rss)
t0=$(date +%s.%N)
for i in $(seq 1000); do say "netcmd $player CmdSpawn 0"; say "step 1"; done
ask scene
t1=$(date +%s.%N)
say "wait 2"
listing netobjects
vehicles=$(echo "$answer" | grep -c Cargo2218 || true)
rss1=$(rss)
c0=$(cpu)
sleep 5  # the player sends nothing; the server runs on with what it holds
c1=$(cpu)
hz=$(getconf CLK_TCK)
echo "CmdSpawn x1000 sent in $(echo "$t1 - $t0" | bc) s; vehicles the client sees: $vehicles"
echo "server RSS: ${rss0} KiB before, ${rss1} KiB after"
echo "server CPU over 5 s while the player idles: $(echo "scale=1; 100 * ($c1 - $c0) / $hz / 5" | bc) % of a core"
echo "server log lines about CmdSpawn: $(grep -c CmdSpawn "$dir/server.log" || true)"
grep CmdSpawn "$dir/server.log" | head -3
say quit
