#!/usr/bin/env bash
# run_script.sh ESTRADA SCRIPT EXPECTED [window|headless] [PRESENCE]: runs the script on a fresh
# data directory, headless or (with "window") in the real window under Xvfb, and compares the
# console's output with the expected lines. Game time moves 1/60 s a frame either way, so both
# give the same. With PRESENCE (the estrada-presence binary) a local presence database serves
# the run, seeded with an empty record per game server; otherwise the database address is one
# where nothing listens, so the run never depends on a database being up.
set -euo pipefail
bin=$1 script=$2 expected=$3 mode=${4:-headless} presence=${5:-}
# From the source tree's root, so a script names its fixtures (tests/console/pictures/...) the
# same way wherever the build is.
cd "$(dirname "$0")/../.."
# The picture folder the game's own picture browser lists, the same on every machine.
export ESTRADA_PICTURES_DIR=tests/console/pictures
dir=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$dir"' EXIT
export ESTRADA_DB_URL=http://127.0.0.1:9/
if [ -n "$presence" ]; then
  for try in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 20000))
    "$presence" --data-dir "$dir" --port "$port" --seed-ports 7001-7020 >"$dir/presence.log" 2>&1 &
    pid=$!
    for i in $(seq 50); do
      grep -q "serving records" "$dir/presence.log" 2>/dev/null && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    grep -q "serving records" "$dir/presence.log" && break
    kill "$pid" 2>/dev/null || true
    pid=
  done
  [ -n "$pid" ] || { echo "the presence database did not start"; cat "$dir/presence.log"; exit 1; }
  export ESTRADA_DB_URL=http://127.0.0.1:$port/
fi
set +e
if [ "$mode" = window ]; then
  command -v xvfb-run >/dev/null || { echo "xvfb-run missing: skipped"; exit 0; }
  SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "-screen 0 1280x720x24" \
    "$bin" --data-dir "$dir" --locale pt_BR --seed 1 --script "$script" >"$dir/out" 2>"$dir/err"
else
  "$bin" --headless --data-dir "$dir" --locale pt_BR --seed 1 --script "$script" >"$dir/out" 2>"$dir/err"
fi
rc=$?
set -e
if ! diff -u "$expected" "$dir/out"; then
  echo "--- stderr:"; cat "$dir/err"
  exit 1
fi
# A script that ends on an error line must have stopped there with exit code 1.
want=0
tail -n 1 "$expected" | grep -q '^error: ' && want=1
if [ $rc -ne $want ]; then
  echo "exit code $rc, expected $want"; cat "$dir/err"
  exit 1
fi
