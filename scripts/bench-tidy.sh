#!/usr/bin/env bash
# Benchmark: "Tidy desktop" over 1,000 files (TUCKBOX_BENCH_FILES) in the real window, timed until
# all are moved, saved and counted on screen; then the CPU an idle dock with automatic tidying
# uses in 60 s (TUCKBOX_BENCH_IDLE_SECONDS). Prints figures.
exec "$(dirname "${BASH_SOURCE[0]}")/bench-window.sh" bench-tidy tests/e2e/bench/tidy-bench.mjs
