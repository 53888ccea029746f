#!/usr/bin/env bash
# Configures and builds the Linux program, tuckbox-invoke, the tests and the benchmarks.
# Usage: scripts/build.sh [extra cmake -D options]
# TUCKBOX_BUILD_DIR: the build folder (default build/); TUCKBOX_PRESET: the configure preset
# (default linux, linux-ci when CI=true).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build="$linux_build"
preset=linux
if [ "${CI:-}" = "true" ]; then preset=linux-ci; fi  # warnings are errors
preset="${TUCKBOX_PRESET:-$preset}"
"$root/scripts/node-modules.sh"
cmake -S "$root" --preset "$preset" -B "$build" "$@"
# TUCKBOX_BUILD_TARGET builds one target (and what it needs) instead of everything.
cmake --build "$build" --parallel "$(nproc)" ${TUCKBOX_BUILD_TARGET:+--target "$TUCKBOX_BUILD_TARGET"}
