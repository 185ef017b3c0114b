#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail
PKGS=(build-essential cmake ninja-build pkg-config libsqlite3-dev libicu-dev libbullet-dev
  libenet-dev libcurl4-openssl-dev libcpp-httplib-dev nlohmann-json3-dev libsdl2-dev
  libsdl2-mixer-dev libimgui-dev libstb-dev libgl-dev fonts-dejavu-core xvfb xauth
  libgl1-mesa-dri mesa-utils libgtest-dev libgmock-dev libbenchmark-dev sqlite3 xdg-utils
  libdbus-1-dev dbus-daemon clang libclang-rt-14-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
log="${TMPDIR:-/tmp}/estrada-apt.log"
if ! { $SUDO apt-get update -qq && \
       $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "package installation failed; full log in $log" >&2
  exit 1
fi
echo "installed (log in $log)"
