#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian source package and the binary packages as Debian does
# (dpkg-buildpackage -us -uc, debian/rules): the orig tarball is the committed tree
# without debian/, so that the source package is what a release of HEAD holds. Makes the
# .dsc, the .changes and kezctl, kez-config, kez-unit-sim (with their -dbgsym packages) and
# ansible-collection-kez-amplifier in OUT_DIR, and prints the packages' paths.
# DEB_BUILD_OPTIONS passes through (nocheck leaves the tests out, parallel=N).
#   scripts/package.sh [OUT_DIR]   (default build/package)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out_dir=${1:-$source_dir/build/package}
bash "$source_dir/scripts/install-deps.sh" package >&2
mkdir -p "$out_dir"
out_dir=$(cd "$out_dir" && pwd)
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
upstream=${version%-*}
tree=$out_dir/kez-config-$upstream
orig=$out_dir/kez-config_$upstream.orig.tar.xz

# The committed tree (HEAD), or the folder's files where there is no repository.
export_tree() {
    if git -C "$source_dir" rev-parse --verify -q HEAD > /dev/null 2>&1; then
        if [ -n "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ]; then
            echo "package: packaging HEAD; changes not committed are left out" >&2
        fi
        git -C "$source_dir" archive --format=tar --prefix="kez-config-$upstream/" HEAD
    else
        tar -C "$source_dir/.." --exclude="*/build" --exclude="*/.git" \
            --transform="s|^[^/]*|kez-config-$upstream|" -cf - "$(basename "$source_dir")"
    fi
}

rm -rf "$tree"
rm -f "$out_dir"/*.deb "$out_dir"/*.ddeb "$out_dir"/*.buildinfo "$out_dir"/*.changes \
      "$out_dir"/*.dsc "$out_dir"/*.debian.tar.* "$out_dir"/*.orig.tar.*
export_tree | tar -C "$out_dir" -xf -
# The orig tarball holds the upstream files only; debian/ goes in the .debian.tar.xz.
tar -C "$out_dir" --exclude="kez-config-$upstream/debian" --sort=name --owner=0 --group=0 \
    --numeric-owner --mtime="@$(stat -c %Y "$tree/CMakeLists.txt")" -cf - "kez-config-$upstream" |
    xz -6 > "$orig"
(cd "$tree" && dpkg-buildpackage -us -uc > "$out_dir/build.log" 2>&1) ||
    { tail -n 40 "$out_dir/build.log" >&2; exit 1; }
ls "$out_dir"/*.dsc "$out_dir"/*.changes "$out_dir"/*.deb
