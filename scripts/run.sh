#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the window needs, builds the three programs in a release build and starts
# the window.
# The tests and benchmarks are left to scripts/test.sh and to whoever builds them.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh window
cmake --preset release
cmake --build --preset release --target kez-config kezctl kez-unit-sim
exec build/release/src/app/kez-config "$@"
