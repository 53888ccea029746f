#!/usr/bin/env bash
# The fuzz smoke run of the test command: each libFuzzer target for a bounded time (default
# 30 s, TUCKBOX_FUZZ_SECONDS) under AddressSanitizer and UndefinedBehaviorSanitizer; any
# finding fails. scripts/fuzz.sh runs them for longer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
exec "$root/scripts/fuzz.sh" "${TUCKBOX_FUZZ_SECONDS:-30}"
