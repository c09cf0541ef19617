#!/usr/bin/env bash
# Builds the relay codec's fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each for a bounded
# number of inputs, starting from the seeds in fuzz/seeds.
# Usage: scripts/fuzz.sh [BUILD_DIR [RUNS]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$root/build-fuzz}
runs=${2:-20000}

cmake -S "$root/fuzz" -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
for target in cutter decode; do
    corpus=$(mktemp -d)
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build_dir/${target}_fuzz" -runs="$runs" -max_len=4096 "$corpus" "$root/fuzz/seeds/$target"
    rm -rf "$corpus"
done
