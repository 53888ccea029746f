#!/usr/bin/env bash
# The C++ tests of the Linux build, through CTest.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ctest --preset linux --test-dir "$linux_build" --parallel "$(nproc)"
