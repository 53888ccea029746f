#!/usr/bin/env bash
# Render timings of the document in headless Chromium; prints figures, asserts nothing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
[ -f ui/assets/index-GVm8a0OC.js ] || node ui/build.mjs
node scripts/bench-ui.mjs
