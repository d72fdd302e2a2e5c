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
#   ./test.sh --stress    the normal build, every test binary run whole, shuffled and repeated
#                         three times, with one busy loop per core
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

# The sound mixer and its streams, net streams, the front end's sound hand-off, the input hub and
# the movie player.
thread_tests=(compat_fmod_tests platform_sound_tests frontend_audio_tests compat_dinput8_tests
              platform_input_tests platform_movie_tests)
thread() {
    local dir=build-tsan t
    cmake -S . -B "$dir" -G Ninja -DQX_BUILD_TESTS=ON -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_FLAGS="-fsanitize=thread" -DCMAKE_CXX_FLAGS="-fsanitize=thread" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
    # The test programs some of them load are made by qx_testroms.
    cmake --build "$dir" -j "$jobs" --target "${thread_tests[@]}" qx_testroms
    for t in "${thread_tests[@]}"; do
        echo "== $t (ThreadSanitizer)"
        TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp" \
            "$dir/tests/$t" --gtest_brief=1
    done
}

# Each binary of the normal build whole, in a shuffled order three times over, while every core
# also runs a busy loop: a test whose result rests on the machine's speed or on the tests that
# ran before it fails here. The binaries run side by side; the output of a failing one is shown.
busy_pids=()
runner=""
stop_stress() {
    if ((${#busy_pids[@]})); then kill "${busy_pids[@]}" 2>/dev/null || true; fi
    busy_pids=()
    # The runner is a process group of its own: its test binaries end with it (SDL turns a
    # termination signal into a quit event, so they are killed outright).
    if [[ -n "$runner" ]]; then kill -KILL -- "-$runner" 2>/dev/null || true; fi
    runner=""
}
stress() {
    local dir=build-test logs t
    cmake -S . -B "$dir" -G Ninja -DQX_BUILD_TESTS=ON -DQX_BUILD_BENCH=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$dir" -j "$jobs"
    logs="$(mktemp -d)"
    trap stop_stress EXIT
    trap 'stop_stress; exit 130' INT TERM
    for _ in $(seq "$jobs"); do
        (while :; do :; done) &
        busy_pids+=($!)
    done
    local -a binaries
    mapfile -t binaries < <(find "$dir/tests" -maxdepth 1 -type f -executable -name '*_tests' \
        -printf '%f\n' | sort)
    # Side by side, where ctest runs them; waited for in the background so that a signal
    # reaches the trap at once.
    printf '%s\n' "${binaries[@]}" >"$logs/binaries"
    setsid sh -c 'cd "$1/tests" && xargs -P "$2" -I{} sh -c \
        "./{} --gtest_shuffle --gtest_repeat=3 >\"$3/{}.log\" 2>&1 || echo {} >>\"$3/failed\"" \
        <"$3/binaries"' _ "$dir" "$jobs" "$logs" &
    runner=$!
    wait "$runner" || true
    runner=""
    stop_stress
    if [[ ! -s "$logs/failed" ]]; then
        echo "stress: all ${#binaries[@]} binaries passed"
        rm -rf "$logs"
        return 0
    fi
    while read -r t; do
        echo "== $t failed (whole output in $logs/$t.log):"
        grep -E -A12 'Failure|FAILED|seed of' "$logs/$t.log" | tail -n 80 || true
    done <"$logs/failed"
    echo "stress: $(wc -l <"$logs/failed") of ${#binaries[@]} binaries failed"
    return 1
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
    --stress) stress ;;
    *) echo "usage: $0 [--normal|--sanitize|--fuzz|--thread|--stress]" >&2; exit 2 ;;
esac
