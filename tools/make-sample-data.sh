#!/usr/bin/env bash
# Lays out the run folder: the two programs side by side, the qx data tree
# and whatever sample data the project's tools can make.
# Usage: make-sample-data.sh BUILD_DIR RUN_DIR
set -euo pipefail
build="$1"
run="$2"

mkdir -p "$run/qx/data" "$run/qx/audio" "$run/qx/movies" "$run/radio"

# The settings program starts "./qxrv" from the folder it runs in.
for program in projects/qx_pc/src/qxrv projects/qx_pc/config/qxconfig; do
    if [ -x "$build/$program" ]; then
        ln -sfn "$(cd "$build" && pwd)/$program" "$run/$(basename "$program")"
    fi
done

# Until the settings program is run, start in a window at the default mode.
if [ ! -e "$run/qxpc.ini" ]; then
    cat > "$run/qxpc.ini" <<'INI'
[videomode]
width=640
height=480
bitdepth=32
fullscreen=0
refresh=60
depth=24
stencil=0
INI
fi

for t in "$build"/tools/*/make-*; do
    [ -x "$t" ] || continue
    "$t" "$run"
done
