#!/usr/bin/env bash
# Starts the game from build/bin in a window. Without a display it says how to get one and runs
# the headless demonstration instead, so ./play always shows something.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${ESTRADA_BIN:-build/bin/estrada}
if [ "$#" -gt 0 ]; then exec "$bin" "$@"; fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then exec "$bin"; fi
cat <<'MSG'
estrada: no display here. To play in a window on a machine without one, run it under Xvfb:
  xvfb-run -a -s "-screen 0 1280x720x24" build/bin/estrada --screenshot menu.png
or drive it headless through the console:
  build/bin/estrada --headless --script tools/demo.script
Running the headless demonstration now.
MSG
demo_dir=$(mktemp -d)
trap 'rm -rf "$demo_dir"' EXIT
"$bin" --headless --data-dir "$demo_dir" --locale pt_BR --script tools/demo.script
