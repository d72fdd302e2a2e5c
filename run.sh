#!/usr/bin/env bash
# Installs what is missing, builds the Release programs, makes the run folder
# with the sample data and starts the game in it.
set -euo pipefail
cd "$(dirname "$0")"
top="$PWD"

tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
tools/make-sample-data.sh "$top/build" "$top/run"

cd run
exec "$top/build/projects/qx_pc/src/qxrv"
