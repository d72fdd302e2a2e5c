#!/usr/bin/env bash
# Installs what is missing, builds with tests and runs every test headless: first the normal
# build, then the ASan+UBSan build with leak checks (tests/lsan.supp), then a short fuzz run of
# every reader on its seeds (clang and libFuzzer, tools/fuzz/run.sh), then the ThreadSanitizer
# build of the tests whose code runs on more than one thread (tests/tsan.supp).
#   ./test.sh             all four
#   ./test.sh --normal    the normal build only
#   ./test.sh --sanitize  the sanitizer build only
#   ./test.sh --fuzz      the fuzz smoke run only
#   ./test.sh --thread    the ThreadSanitizer build only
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

# Each fuzz target for a few seconds, starting from its seeds alone.
fuzz() {
    QX_FUZZ_BUILD="$PWD/build-fuzz-smoke" QX_FUZZ_JOBS=4 QX_FUZZ_BUILD_JOBS="$jobs" \
        QX_FUZZ_FRESH=1 tools/fuzz/run.sh 10
}

# The sound mixer and its streams, net streams, the input hub and the movie player.
thread_tests=(compat_fmod_tests platform_sound_tests compat_dinput8_tests platform_input_tests
              platform_movie_tests)
thread() {
    local dir=build-tsan t
    cmake -S . -B "$dir" -G Ninja -DQX_BUILD_TESTS=ON -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_FLAGS="-fsanitize=thread" -DCMAKE_CXX_FLAGS="-fsanitize=thread" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
    cmake --build "$dir" -j "$jobs" --target "${thread_tests[@]}"
    for t in "${thread_tests[@]}"; do
        echo "== $t (ThreadSanitizer)"
        TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp" \
            "$dir/tests/$t" --gtest_brief=1
    done
}

case "$mode" in
    all)
        normal
        sanitize
        fuzz
        thread
        ;;
    --normal) normal ;;
    --sanitize) sanitize ;;
    --fuzz) fuzz ;;
    --thread) thread ;;
    *) echo "usage: $0 [--normal|--sanitize|--fuzz|--thread]" >&2; exit 2 ;;
esac
