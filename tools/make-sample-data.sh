#!/usr/bin/env bash
# Lays out the run folder: the qx data tree with whatever sample data the
# project's tools can make. Usage: make-sample-data.sh BUILD_DIR RUN_DIR
set -euo pipefail
build="$1"
run="$2"

mkdir -p "$run/qx/data" "$run/qx/audio" "$run/qx/movies"
for t in "$build"/tools/*/make-*; do
    [ -x "$t" ] || continue
    "$t" "$run"
done
