#!/usr/bin/env bash
# Sets up, builds and runs the app. Extra arguments go to the app (see ostrine --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/build" >&2
exec "$root/build/shell/ostrine" "$@"
