#!/usr/bin/env bash
# Configures and builds the Linux program, tuckbox-invoke, the tests and the benchmarks.
# Usage: scripts/build.sh [extra cmake -D options]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TUCKBOX_BUILD_DIR:-$root/build}"
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
# Front-end packages from the committed lock file, when they are missing or out of date.
if [ ! -f "$root/node_modules/.package-lock.json" ] || [ "$root/package-lock.json" -nt "$root/node_modules/.package-lock.json" ]; then
  (cd "$root" && npm ci --no-audit --no-fund)
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUCKBOX_WERROR="$werror" "$@"
# TUCKBOX_BUILD_TARGET builds one target (and what it needs) instead of everything.
cmake --build "$build" --parallel "$(nproc)" ${TUCKBOX_BUILD_TARGET:+--target "$TUCKBOX_BUILD_TARGET"}
