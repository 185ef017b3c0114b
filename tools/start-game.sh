#!/usr/bin/env bash
# Starts the game from build/bin. Until the window front end exists this runs the headless
# demonstration script and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${ESTRADA_BIN:-build/bin/estrada}
if [ "$#" -gt 0 ]; then exec "$bin" "$@"; fi
echo "estrada: the window front end is not built yet; running the headless menu demonstration."
demo_dir=$(mktemp -d)
trap 'rm -rf "$demo_dir"' EXIT
"$bin" --headless --data-dir "$demo_dir" --locale pt_BR --script tools/demo.script
