#!/usr/bin/env bash
# Benchmark: a native drop of 1,000 files (TUCKBOX_BENCH_FILES) onto a category of the real
# window, timed until all are moved, saved and rendered, then its undo with Ctrl+Z, timed until
# all are back. Prints figures; goal ≤ 2 s each.
exec "$(dirname "${BASH_SOURCE[0]}")/bench-window.sh" bench-drop tests/e2e/bench/drop-bench.mjs \
  tests/host/gtk/tuckbox-test-drag-source
