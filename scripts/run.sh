#!/usr/bin/env bash
# Installs what is needed, builds a release and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
exec build/release/src/app/kez-config "$@"
