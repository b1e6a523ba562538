#!/usr/bin/env bash
# Builds the player and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh" run
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DORVEL_TESTS=OFF -DORVEL_BENCH=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target orvel >/dev/null
exec "$root/build/orvel"
