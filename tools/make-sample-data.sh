#!/usr/bin/env bash
# Lays out the run folder: the two programs side by side, and the sample data the build made in
# BUILD_DIR/sample. The data files are linked, so what the programs write there (saved
# progress, playlists) stays in the run folder; qxpc.ini is copied only when the run folder has
# none, since qxconfig rewrites it.
# Usage: make-sample-data.sh BUILD_DIR RUN_DIR
set -euo pipefail
build="$1"
run="$2"

mkdir -p "$run/qx/data" "$run/radio"

# The settings program starts "./qxrv" from the folder it runs in.
for program in projects/qx_pc/src/qxrv projects/qx_pc/config/qxconfig; do
    if [ -x "$build/$program" ]; then
        ln -sfn "$(cd "$build" && pwd)/$program" "$run/$(basename "$program")"
    fi
done

if [ ! -d "$build/sample" ]; then
    cmake --build "$build" --target qx_sample_data
fi
sample="$(cd "$build/sample" && pwd)"
for entry in "$sample"/*; do
    name="$(basename "$entry")"
    if [ -d "$entry" ]; then
        cp -rs --remove-destination "$entry" "$run/"
    elif [ "$name" = qxpc.ini ]; then
        [ -e "$run/$name" ] || cp "$entry" "$run/$name"
    else
        ln -sfn "$entry" "$run/$name"
    fi
done
