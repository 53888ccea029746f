#!/usr/bin/env bash
# The C and C++ sources as .clang-format writes them: lists every file that differs (run
# `clang-format -i FILE` to fix it).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$root"
git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "format: every C and C++ source as .clang-format writes it"
