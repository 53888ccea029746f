#!/usr/bin/env bash
# End-to-end journeys in the real window: the test build of the program (tuckbox-test, which
# allows WebKit automation) driven through WebKitWebDriver, under one Xvfb and a private D-Bus
# session. Each journey gets its own temporary HOME. Screenshots go to <build>/e2e-screens.
# Usage: scripts/test-e2e.sh [journey files...]   (default: every tests/e2e/*.test.mjs)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$root"
build="$linux_build"
program="$build/host/gtk/tuckbox-test"
if [ ! -x "$program" ]; then
  echo "test-e2e: $program is missing; build the tuckbox-test target first" >&2
  exit 1
fi
for tool in WebKitWebDriver xvfb-run dbus-run-session xdotool; do
  command -v "$tool" >/dev/null || { echo "test-e2e: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
export TUCKBOX_BUILD_DIR="$build"
export TUCKBOX_TEST_PROGRAM="$program"
export TUCKBOX_E2E_SCREENS="$build/e2e-screens"
rm -rf "$TUCKBOX_E2E_SCREENS"
mkdir -p "$TUCKBOX_E2E_SCREENS"
if [ "$#" -gt 0 ]; then files=("$@"); else files=("$root"/tests/e2e/*.test.mjs); fi
started=$(date +%s)
status=0
xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
  dbus-run-session -- node --test --test-concurrency=1 "${files[@]}" || status=$?
echo "test-e2e: $(( $(date +%s) - started )) s; screenshots in $TUCKBOX_E2E_SCREENS"
exit "$status"
