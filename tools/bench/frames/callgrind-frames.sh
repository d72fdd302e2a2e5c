#!/usr/bin/env bash
# Host instructions per emulated frame, counted by callgrind inside the frame source's RunFrame
# (so romrun's own frame CRC and start-up are left out), for each image and both processor
# variants: the difference between runs of FIRST and LAST frames, divided by LAST - FIRST.
#
#   tools/bench/frames/callgrind-frames.sh [--romrun PATH] [--frames FIRST LAST] IMAGE...
#
# PATH defaults to build/tools/romrun/romrun. Prints "image Low High" per image.
set -euo pipefail

root=$(git rev-parse --show-toplevel)
romrun="$root/build/tools/romrun/romrun"
first=20
last=80
while [[ $# -gt 0 ]]; do
    case "$1" in
    --romrun) romrun=$2; shift 2 ;;
    --frames) first=$2; last=$3; shift 3 ;;
    -h | --help) sed -n '2,8p' "$0"; exit 0 ;;
    *) break ;;
    esac
done
[[ $# -gt 0 ]] || { sed -n '2,8p' "$0" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Instructions collected inside RunFrame over N frames of an image with a properties file.
count() { # image props frames
    valgrind --tool=callgrind --callgrind-out-file="$work/out" \
        --toggle-collect='*thunk to TIA::RunFrame*' "$romrun" "$1" --props "$2" \
        --frames "$3" >/dev/null 2>&1
    awk '/^totals:/ { print $2 }' "$work/out"
}

for image in "$@"; do
    line=$(basename "$image")
    digest=$(md5sum "$image" | cut -d' ' -f1)
    for cpu in Low High; do
        printf '"Cartridge.MD5" "%s"\n"Emulation.CPU" "%s"\n""\n' "$digest" "$cpu" >"$work/props"
        a=$(count "$image" "$work/props" "$first")
        b=$(count "$image" "$work/props" "$last")
        line+=" $(((b - a) / (last - first)))"
    done
    echo "$line"
done
