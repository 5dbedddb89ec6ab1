#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages as Debian does (dpkg-buildpackage -us -uc -b, debian/rules):
# kez-config, kez-unit-sim and their -dbgsym packages. The build runs on a copy of the
# checkout's files in OUT_DIR, so the checkout stays clean; prints the packages' paths.
#   scripts/package.sh [OUT_DIR]   (default build/package)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out_dir=${1:-$source_dir/build/package}
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
tree=$out_dir/kez-config-${version%-*}

rm -rf "$tree"
mkdir -p "$tree"
# The files of the checkout as committed or edited, without builds and version control.
if git -C "$source_dir" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
        (cd "$source_dir" && xargs -0 cp --parents -t "$tree" 2> /dev/null || true)
else
    tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$tree" -xf -
fi
rm -f "$out_dir"/*.deb "$out_dir"/*.ddeb "$out_dir"/*.buildinfo "$out_dir"/*.changes
(cd "$tree" && dpkg-buildpackage -us -uc -b > "$out_dir/build.log" 2>&1) ||
    { tail -n 40 "$out_dir/build.log" >&2; exit 1; }
ls "$out_dir"/*.deb
