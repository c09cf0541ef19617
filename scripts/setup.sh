#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then configures and builds.
# Usage: scripts/setup.sh [BUILD_DIR [SANITIZER]]   SANITIZER: empty, address or thread
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$root/build}
sanitize=${2:-}

packages=(
    build-essential cmake ninja-build pkg-config python3 ccache
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    libsqlite3-dev nlohmann-json3-dev zlib1g-dev liblz4-dev libssl-dev
    libpng-dev libjpeg-dev libgif-dev libfreetype-dev fonts-dejavu-core
    libcurl4-openssl-dev libcpp-httplib-dev libasio-dev protobuf-compiler libprotobuf-dev
    libsdl2-dev libx11-dev xvfb xauth xdotool
    clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Paths below the checkout are hashed relative to it, so another checkout of the same tree hits the cache.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}

build_type=RelWithDebInfo
[ -z "$sanitize" ] || build_type=Debug
# The benchmarks (and their smoke runs) belong to the normal configuration; the sanitizer builds skip them.
bench=ON
[ -z "$sanitize" ] || bench=OFF
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=$build_type -DOSTRINE_SANITIZE="$sanitize" \
    -DOSTRINE_BUILD_BENCH=$bench >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
