#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (preset fuzz) in build-fuzz/, then runs each for SECONDS seconds (default 30) on
# a copy of its committed seed corpus. Prints executions and coverage per target and stops
# with a non-zero status on any finding (the input is kept in the build folder's findings/).
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]   (targets: fuzz_commands fuzz_new_commands
#        fuzz_config_store fuzz_asset_lookup; all by default). TUCKBOX_FUZZ_KEEP=1 adds new inputs to the corpus.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build="${TUCKBOX_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-30}"
shift || true
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then targets=(fuzz_commands fuzz_new_commands fuzz_config_store fuzz_asset_lookup); fi

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
cmake -S "$root" --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

findings="$build/findings"
mkdir -p "$findings"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1"
status=0
for target in "${targets[@]}"; do
  corpus="$root/tests/fuzz/corpus/$target"
  work="$(mktemp -d "${TMPDIR:-/tmp}/tuckbox-$target.XXXXXX")"
  cp -r "$corpus/." "$work/"
  log="$build/$target.log"
  result=0
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/$target-" "$work" >"$log" 2>&1 || result=$?
  executions="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)"
  edges="$(grep -o 'Loaded 1 modules *([0-9]*' "$log" | grep -o '[0-9]*$' | head -1 || true)"
  covered="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo 0)"
  if [ "${TUCKBOX_FUZZ_KEEP:-}" = "1" ]; then cp -n "$work"/* "$corpus/" 2>/dev/null || true; fi
  rm -rf "$work"
  echo "$target: $executions executions in ${seconds} s, coverage $covered of ${edges:-?} edges"
  if [ "$result" -ne 0 ]; then
    echo "$target: FINDING (exit $result); input in $findings, log $log:" >&2
    grep -A30 -m1 -E 'ERROR: |runtime error|deadly signal' "$log" >&2 || tail -40 "$log" >&2
    status=1
  fi
done
exit "$status"
