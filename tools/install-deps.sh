#!/usr/bin/env bash
# Installs the Debian packages the build, the sample data and the tests need,
# asking apt-get only for what is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
    zlib1g-dev libpng-dev libjpeg-dev liblzo2-dev
    libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libswscale-dev
    libwxgtk3.2-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    dasm ffmpeg xvfb xauth libfreetype-dev fonts-dejavu-core clang-format
    clang-14 libclang-rt-14-dev llvm-14
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
