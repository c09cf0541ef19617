#!/usr/bin/env bash
# Sets up, builds the normal, the AddressSanitizer/UBSan and the ThreadSanitizer configurations and runs
# every test with CTest in each, then runs the relay codec's fuzz targets for a bounded count.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/setup.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure --parallel "$jobs" --timeout 300)

"$root/scripts/setup.sh" "$root/build-asan" address
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure --parallel "$jobs" --timeout 600 -LE no_asan)

"$root/scripts/setup.sh" "$root/build-tsan" thread
(cd "$root/build-tsan" && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --output-on-failure --parallel "$jobs" --timeout 600 -LE "no_tsan|xvfb|realtime")

"$root/scripts/fuzz.sh" "$root/build-fuzz"
