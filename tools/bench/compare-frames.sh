#!/usr/bin/env bash
# Frames per second of the frame benchmark at a base commit and at the working tree, built the
# same way and run by turns (one repetition of each, N times), so that both figures come from the
# same machine and a change of its load touches both alike.
#
#   tools/bench/compare-frames.sh [--base COMMIT] [--repetitions N] [--min-time S] [FILTER]
#
# COMMIT defaults to the point where HEAD left main; FILTER is a benchmark regex (default all).
# Prints one line per benchmark: the median frames/s of both builds and their ratio.
set -euo pipefail

root=$(git rev-parse --show-toplevel)
base=""
repetitions=5
min_time=0.3
filter="."
while [[ $# -gt 0 ]]; do
    case "$1" in
    --base) base=$2; shift 2 ;;
    --repetitions) repetitions=$2; shift 2 ;;
    --min-time) min_time=$2; shift 2 ;;
    -h | --help) sed -n '2,8p' "$0"; exit 0 ;;
    *) filter=$1; shift ;;
    esac
done
[[ -n "$base" ]] || base=$(git -C "$root" merge-base HEAD main)
base=$(git -C "$root" rev-parse --verify "$base^{commit}")

work=$(mktemp -d)
cleanup() {
    git -C "$root" worktree remove --force "$work/base-src" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
git -C "$root" worktree add --detach --quiet "$work/base-src" "$base"

build() { # source dir, build dir
    cmake -S "$1" -B "$2" -G Ninja -DQX_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        >"$2.log" 2>&1 && ninja -C "$2" -j4 bench_frames >>"$2.log" 2>&1 ||
        { echo "compare-frames: build of $1 failed, see below" >&2; tail -30 "$2.log" >&2; exit 1; }
}
echo "building base $(git -C "$root" rev-parse --short "$base") and the working tree..." >&2
build "$work/base-src" "$work/base"
build "$root" "$work/head"

# One repetition of every benchmark, as "name value" lines.
run() {
    "$1/tools/bench/frames/bench_frames" --benchmark_filter="$filter" \
        --benchmark_min_time="$min_time" --benchmark_format=csv 2>/dev/null |
        awk -F, 'NR > 1 && $1 ~ /^"/ { name = $1; gsub(/"/, "", name); print name, $NF }'
}
# The median of each benchmark's values.
median() {
    sort -k1,1 -k2,2g "$1" | awk '
        $1 != name { flush(); name = $1; n = 0 }
        { v[++n] = $2 }
        function flush() { if (n) print name, (n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2) }
        END { flush() }'
}
echo "running both by turns, $repetitions times..." >&2
for ((i = 0; i < repetitions; ++i)); do
    run "$work/base" >>"$work/base.runs"
    run "$work/head" >>"$work/head.runs"
done
median "$work/base.runs" >"$work/base.txt"
median "$work/head.runs" >"$work/head.txt"

printf '%-32s %14s %14s %7s\n' benchmark "base frames/s" "head frames/s" ratio
join <(sort "$work/base.txt") <(sort "$work/head.txt") |
    awk '{ printf "%-32s %14.0f %14.0f %7.2f\n", $1, $2, $3, $3 / $2 }'
