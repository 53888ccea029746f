#!/usr/bin/env bash
# Render timings of the document in headless Chromium; prints figures, asserts nothing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$root"
build="$linux_build"
require_configured "$build"
cmake --build "$build" --target tuckbox_ui
export TUCKBOX_BUILD_DIR="$build"
node scripts/bench-ui.mjs
