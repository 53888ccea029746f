#!/usr/bin/env bash
# Runs one benchmark of the real window (a script under tests/e2e/bench/) in the end-to-end
# suite's setting: the test build of the program under Xvfb and a private D-Bus session.
# Usage: scripts/bench-window.sh NAME BENCH_SCRIPT [BUILT_TARGET...]   (targets below the build)
set -euo pipefail
name="$1"
bench="$2"
shift 2
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$root"
build="$linux_build"
for target in host/gtk/tuckbox-test "$@"; do
  if [ ! -x "$build/$target" ]; then
    echo "$name: $build/$target is missing; build it first" >&2
    exit 1
  fi
done
export TUCKBOX_BUILD_DIR="$build"
export TUCKBOX_TEST_PROGRAM="$build/host/gtk/tuckbox-test"
export TUCKBOX_E2E_SCREENS="$build/e2e-screens"
exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
  dbus-run-session -- node "$root/$bench"
