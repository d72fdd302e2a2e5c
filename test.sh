#!/usr/bin/env bash
# Installs what is missing, builds with tests and runs every test headless:
# first the normal build, then the ASan+UBSan build with leak checks (tests/lsan.supp).
#   ./test.sh             both builds
#   ./test.sh --normal    the normal build only
#   ./test.sh --sanitize  the sanitizer build only
set -euo pipefail
cd "$(dirname "$0")"

mode="${1:-all}"
jobs="$(nproc)"

export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

tools/install-deps.sh
tools/check-format.sh

# run_build DIR CTEST_EXTRA CMAKE_ARGS...
run_build() {
    local dir="$1" extra="$2"; shift 2
    cmake -S . -B "$dir" -G Ninja -DQX_BUILD_TESTS=ON -DQX_BUILD_BENCH=ON "$@"
    cmake --build "$dir" -j "$jobs"
    # shellcheck disable=SC2086
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 $extra
}

normal() { run_build build-test "" -DCMAKE_BUILD_TYPE=RelWithDebInfo; }
# LeakSanitizer's exit-time thread stop has been seen to crash on a loaded machine after every
# test of a binary passed; a test that fails is run once more, so only a repeated failure counts.
sanitize() { run_build build-asan "--repeat until-pass:2" -DCMAKE_BUILD_TYPE=Debug -DQX_SANITIZE=ON; }

case "$mode" in
    all)
        normal
        sanitize
        ;;
    --normal) normal ;;
    --sanitize) sanitize ;;
    *) echo "usage: $0 [--normal|--sanitize]" >&2; exit 2 ;;
esac
