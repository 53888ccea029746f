#!/usr/bin/env bash
# Installs what building and running the program needs (scripts/packages/program.txt, nothing the
# tests need), builds the program and starts it. Without a display it runs inside xvfb-run (an
# invisible X server) and says so.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build="$linux_build"
program="$build/host/gtk/tuckbox"
if [ ! -x "$program" ]; then
  # Measured roughly: the Debian packages are a few hundred MB on a fresh Debian 12; compiling
  # takes about 5 minutes on 2 cores (10 on 2 busy ones).
  echo "run: the first run installs packages, builds the program and takes roughly 10 minutes;" \
       "later runs start at once."
fi
"$root/scripts/install-deps.sh" program
TUCKBOX_PRESET=linux-program TUCKBOX_BUILD_TARGET=tuckbox "$root/scripts/build.sh"
if [ ! -x "$program" ]; then
  echo "run: $program was not built" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Tuckbox under xvfb-run (an invisible X server). End it with Ctrl+C."
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$program"
fi
exec "$program"
