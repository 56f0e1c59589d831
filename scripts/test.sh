#!/usr/bin/env bash
# Set-up, build, and run every test suite (host, interface, browser, end-to-end) through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
cd "$root/build"
# Half the cores: the browser, FFmpeg and end-to-end suites each use several, and time-outs
# follow when they all crowd one machine.
jobs=$(( $(nproc) / 2 )); [ "$jobs" -ge 2 ] || jobs=2
ctest --output-on-failure -j"$jobs" "$@"
