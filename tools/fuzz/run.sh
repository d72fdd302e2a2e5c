#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan, leak checks) and runs each for
# SECONDS on its corpus and seeds, a few at a time. Every crash, leak, time-out or memory
# blow-up becomes a reproducer under tests/fuzz/data/<target>/ (which the replay test runs in
# the normal and sanitizer builds); the script then fails.
#   tools/fuzz/run.sh SECONDS [TARGET...]
# Environment: QX_FUZZ_BUILD (build folder, default build-fuzz), QX_FUZZ_JOBS (targets at a
# time, default 4), QX_FUZZ_BUILD_JOBS (compile jobs, default QX_FUZZ_JOBS), QX_FUZZ_FRESH=1
# (start from the seeds alone, not the kept corpus).
set -euo pipefail

# The whole script is one function, so that bash has read all of it before it runs: the file
# may change while a long run goes on.
main() {
    cd "$(dirname "$0")/../.."
    top="$PWD"

    seconds="${1:-}"
    if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
        echo "usage: $0 SECONDS [TARGET...]" >&2
        exit 2
    fi
    shift
    build="${QX_FUZZ_BUILD:-$top/build-fuzz}"
    jobs="${QX_FUZZ_JOBS:-4}"

    cc="$(command -v clang || command -v clang-14)"
    cxx="$(command -v clang++ || command -v clang++-14)"
    mkdir -p "$build"
    cmake -S tools/fuzz -B "$build" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build/configure.log" 2>&1 ||
        { cat "$build/configure.log" >&2; exit 1; }
    cmake --build "$build" --target qx_fuzz -j "${QX_FUZZ_BUILD_JOBS:-$jobs}"

    programs="$build/qx/tools/fuzz"
    targets=("$@")
    if [ ${#targets[@]} -eq 0 ]; then
        for p in "$programs"/fuzz-*; do
            name="$(basename "$p")"
            [ "$name" = fuzz-seeds ] || targets+=("${name#fuzz-}")
        done
    fi

    # Seeds: the seed maker's own, and the sample data the build made.
    rm -rf "$build/seeds"
    "$programs/fuzz-seeds" "$build/seeds" "$build/sample"

    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
    export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

    run_one() {
        local t="$1"
        local corpus="$build/corpus/$t" artifacts="$build/artifacts/$t/"
        [ "${QX_FUZZ_FRESH:-0}" = 1 ] && rm -rf "$corpus"
        mkdir -p "$corpus" "$artifacts" "$build/logs"
        "$programs/fuzz-$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
            -malloc_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts" \
            "$corpus" "$build/seeds/$t" > "$build/logs/$t.log" 2>&1 || true
    }

    rm -rf "$build/artifacts"
    running=0
    for t in "${targets[@]}"; do
        [ -x "$programs/fuzz-$t" ] || { echo "no fuzz target $t" >&2; exit 2; }
        run_one "$t" &
        running=$((running + 1))
        if [ "$running" -ge "$jobs" ]; then
            wait -n
            running=$((running - 1))
        fi
    done
    wait

    status=0
    printf '%-11s %12s %8s %8s %8s\n' target execs cov ft corpus
    for t in "${targets[@]}"; do
        log="$build/logs/$t.log"
        execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
        line="$(grep -E '^#[0-9]+.*cov:' "$log" | tail -1 || true)"
        cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<< "$line")"
        ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<< "$line")"
        corp="$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<< "$line")"
        printf '%-11s %12s %8s %8s %8s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}"
        for a in "$build/artifacts/$t"/*; do
            [ -f "$a" ] || continue
            kind="$(basename "$a" | cut -d- -f1)"
            dest="$top/tests/fuzz/data/$t/$kind-$(sha1sum "$a" | cut -c1-16)"
            mkdir -p "$(dirname "$dest")"
            cp "$a" "$dest"
            echo "FOUND: $t $kind, kept as ${dest#"$top"/} (log: $log)" >&2
            status=1
        done
    done
    exit "$status"
}

main "$@"
