#!/usr/bin/env bash
# Installs what is missing, builds, and prints the sample document to the
# virtual printer of the bundled sample press. With a display the print dialog
# opens; without one the same job runs in --batch mode.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
mode=()
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  mode=(--batch)
fi
exec build/bin/vorn-print "${mode[@]}" "$@"
