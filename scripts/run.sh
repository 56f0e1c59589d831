#!/usr/bin/env bash
# Set-up, build, and start Tesselon.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "$root/build/src/app/tesselon" "$@"
