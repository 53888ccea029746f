#!/usr/bin/env bash
# Installs the front-end packages from the committed lock file when they are missing or out of
# date (the document's bundler and its browser tests need them).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
if [ ! -f "$root/node_modules/.package-lock.json" ] || [ "$root/package-lock.json" -nt "$root/node_modules/.package-lock.json" ]; then
  (cd "$root" && npm ci --no-audit --no-fund)
fi
