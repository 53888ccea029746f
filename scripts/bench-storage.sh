#!/usr/bin/env bash
# Builds and runs the storage benchmark: scan_storage against find on 50,000 entries, and the
# move of a 1 GiB file within one volume; check_targets over 5,000 item targets. Prints figures;
# checks nothing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build="$linux_build"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" --preset linux -B "$build" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" --target bench_storage bench_target_check
"$build/tests/services/bench_storage"
"$build/tests/services/bench_target_check"
