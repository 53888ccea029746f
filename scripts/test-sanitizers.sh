#!/usr/bin/env bash
# The C++ tests once more, built with AddressSanitizer and UndefinedBehaviorSanitizer (preset
# linux-asan, in build-asan/ or TUCKBOX_ASAN_BUILD_DIR). Every test runs; a sanitizer report
# ends the process that made it, so its test fails.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build="${TUCKBOX_ASAN_BUILD_DIR:-$root/build-asan}"
started=$(date +%s)
"$root/scripts/node-modules.sh"
cmake -S "$root" --preset linux-asan -B "$build" "$@"
cmake --build "$build" --parallel "$(nproc)"
built=$(date +%s)
export ASAN_OPTIONS="abort_on_error=0:halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# Full stacks for every allocation, so a leak names who made it; the suppressions cover only
# caches of system libraries.
export LSAN_OPTIONS="fast_unwind_on_malloc=0:suppressions=$root/tests/sanitizers/leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
status=0
ctest --preset linux-asan --test-dir "$build" --parallel "$(nproc)" || status=$?
echo "Sanitizer run: $(( $(date +%s) - started )) s (build $((built - started)) s, tests $(( $(date +%s) - built )) s)"
exit "$status"
