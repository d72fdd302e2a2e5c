#!/usr/bin/env bash
# Fails when a C or C++ source of the project differs from what .clang-format gives.
#   tools/check-format.sh        check
#   tools/check-format.sh --fix  rewrite the files in place
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(find src projects tests tools \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -type f | sort)

if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
else
    clang-format --dry-run --Werror "${files[@]}"
fi
