#!/usr/bin/env bash
# Benchmark: "Tidy desktop" over 1,000 files (TUCKBOX_BENCH_FILES) in the real window, timed until
# all are moved, saved and counted on screen; then the CPU an idle dock with automatic tidying
# uses in 60 s (TUCKBOX_BENCH_IDLE_SECONDS). Prints figures.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build="$(realpath -m "${TUCKBOX_BUILD_DIR:-$root/build}")"
for target in host/gtk/tuckbox-test; do
  if [ ! -x "$build/$target" ]; then
    echo "bench-tidy: $build/$target is missing; build it first" >&2
    exit 1
  fi
done
export TUCKBOX_BUILD_DIR="$build"
export TUCKBOX_TEST_PROGRAM="$build/host/gtk/tuckbox-test"
export TUCKBOX_E2E_SCREENS="$build/e2e-screens"
exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
  dbus-run-session -- node "$root/tests/e2e/bench/tidy-bench.mjs"
