#!/usr/bin/env bash
# The document's tests: node's test runner over the pure and operation modules, then the built
# page in headless Chromium, bundled in the build folder (TUCKBOX_BUILD_DIR, default build/).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$root"
build="$linux_build"
require_configured "$build"
cmake --build "$build" --target tuckbox_ui  # nothing to do when the bundle is up to date
export TUCKBOX_BUILD_DIR="$build"
status=0
node --test tests/ui/ || status=1
mapfile -t browser_tests < <(find tests/ui/browser -name '*.chromium.mjs' | sort)
if [ "${#browser_tests[@]}" -gt 0 ]; then
  node --test --test-concurrency=1 "${browser_tests[@]}" || status=1
fi
exit "$status"
