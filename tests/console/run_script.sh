#!/usr/bin/env bash
# run_script.sh ESTRADA SCRIPT EXPECTED [window]: runs the script on a fresh data directory,
# headless or (with "window") in the real window under Xvfb, and compares the console's output
# with the expected lines. Game time moves 1/60 s a frame either way, so both give the same.
set -euo pipefail
bin=$1 script=$2 expected=$3 mode=${4:-headless}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# An address where nothing listens, so the run never depends on a database being up.
export ESTRADA_DB_URL=http://127.0.0.1:9/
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
