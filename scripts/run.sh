#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build="${TUCKBOX_BUILD_DIR:-$root/build}"
program="$build/host/gtk/tuckbox"
if [ ! -x "$program" ]; then
  echo "Built. The program will appear at $program once the window is part of the build."
  exit 0
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Tuckbox under xvfb-run (an invisible X server)."
  exec xvfb-run -a "$program"
fi
exec "$program"
