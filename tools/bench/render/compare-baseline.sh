#!/usr/bin/env bash
# Builds the render benchmark at a baseline commit (by default where this branch left main) in a
# temporary git worktree, builds it here, and runs the two back to back with the same arguments.
# Both sides run this tree's benchmark source, so they draw the same frames.
#   tools/bench/render/compare-baseline.sh [--base REV] [benchmark arguments...]
# Example: tools/bench/render/compare-baseline.sh --benchmark_repetitions=5
set -euo pipefail
cd "$(dirname "$0")/../../.."

base=""
if [ "${1:-}" = "--base" ]; then
    base="$2"
    shift 2
fi
base="$(git rev-parse --verify "${base:-$(git merge-base main HEAD)}^{commit}")"
jobs="${JOBS:-4}"

tmp="$(mktemp -d)"
cleanup() {
    git worktree remove --force "$tmp/tree" >/dev/null 2>&1 || true
    rm -rf "$tmp"
}
trap cleanup EXIT

git worktree add --detach --quiet "$tmp/tree" "$base"
rm -rf "$tmp/tree/tools/bench/render"
cp -r tools/bench/render "$tmp/tree/tools/bench/render"

build() {
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_BUILD_BENCH=ON \
        -DQX_BUILD_TESTS=OFF >/dev/null
    ninja -C "$2" -j "$jobs" bench_render >/dev/null
}
build "$tmp/tree" "$tmp/build"
build . build-bench

export SDL_VIDEODRIVER=offscreen
here="$(git rev-parse --short HEAD)"
git diff --quiet HEAD || here="$here with uncommitted changes"
echo "== baseline $(git rev-parse --short "$base")"
"$tmp/build/tools/bench/render/bench_render" "$@"
echo "== here $here"
build-bench/tools/bench/render/bench_render "$@"
