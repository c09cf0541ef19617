#!/usr/bin/env bash
# Sets up, builds the normal, the AddressSanitizer/UBSan and the ThreadSanitizer configurations and runs
# every test with CTest in each; then builds the product alone in the Release configuration, so that
# every standard build type stays free of warnings, and runs the relay codec's fuzz targets for a bounded
# count.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}

"$root/scripts/setup.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure --parallel "$jobs" --timeout 300)

"$root/scripts/setup.sh" "$root/build-asan" address
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure --parallel "$jobs" --timeout 600 -LE no_asan)

"$root/scripts/setup.sh" "$root/build-tsan" thread
(cd "$root/build-tsan" && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp \
    ctest --output-on-failure --parallel "$jobs" --timeout 600 -LE "no_tsan|xvfb|realtime")

cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTRINE_BUILD_TESTS=OFF \
    -DOSTRINE_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-release" --parallel "$jobs"

"$root/scripts/fuzz.sh" "$root/build-fuzz"
