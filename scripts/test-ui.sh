#!/usr/bin/env bash
# The document's tests: node's test runner over the pure and operation modules, then the built
# page in headless Chromium. Expects the build (ui/assets) and node_modules to be in place.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
if [ ! -f ui/assets/index-GVm8a0OC.js ] || [ ! -f ui/assets/index-Ai_IVA4-.css ]; then
  echo "test-ui: ui/assets is missing; building the document" >&2
  node ui/build.mjs
fi
status=0
node --test tests/ui/ || status=1
mapfile -t browser_tests < <(find tests/ui/browser -name '*.chromium.mjs' | sort)
if [ "${#browser_tests[@]}" -gt 0 ]; then
  node --test --test-concurrency=1 "${browser_tests[@]}" || status=1
fi
exit "$status"
