#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test suite: the C++ tests, the same
# again under the sanitizers, the document's tests, the Windows build under Wine, the
# end-to-end journeys in the real window, the Debian package's install round trip and the fuzz
# smoke runs.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$root"
"$root/scripts/install-deps.sh" || exit 1
"$root/scripts/build.sh" || exit 1

suites=(test-format test-native test-sanitizers test-ui test-windows test-e2e test-package test-fuzz)
passed=0
failed=0
failed_names=()
for suite in "${suites[@]}"; do
  script="$root/scripts/$suite.sh"
  [ -x "$script" ] || continue
  echo "=== $suite ==="
  if "$script"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    failed_names+=("$suite")
  fi
done
echo
if [ "$failed" -ne 0 ]; then echo "failed suites: ${failed_names[*]}"; fi
echo "suites: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
