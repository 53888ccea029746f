#!/usr/bin/env bash
# Render timings of the document in headless Chromium; prints figures, asserts nothing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build="$(realpath -m "${TUCKBOX_BUILD_DIR:-$root/build}")"
[ -f "$build/CMakeCache.txt" ] || { echo "bench-ui: configure $build first (scripts/build.sh)" >&2; exit 1; }
cmake --build "$build" --target tuckbox_ui
export TUCKBOX_BUILD_DIR="$build"
node scripts/bench-ui.mjs
