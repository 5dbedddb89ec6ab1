#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages kez-config needs: "window" to build and run the three
# programs (scripts/run.sh), "package" also to build the Debian packages
# (scripts/package.sh), "all" (the default) also to test and benchmark them.
# Idempotent: packages already present are skipped, and the package lists are
# only refreshed when something actually has to be installed.
#   scripts/install-deps.sh [window|package|all]
set -euo pipefail
need=${1:-all}
case $need in
    window|package|all) ;;
    *) echo "install-deps: give window, package or all, not '$need'" >&2; exit 2 ;;
esac

window=(
    cmake
    ninja-build
    g++
    pkg-config
    qt6-base-dev
    qt6-serialport-dev
    qt6-svg-dev
    qt6-httpserver-dev
    qt6-websockets-dev
    libqrencode-dev
    libgit2-dev
    fonts-dejavu-core
    # configuring the build, whose test folders run Python scripts
    python3
)
package=(
    dpkg-dev
    debhelper
)
testing=(
    libbenchmark-dev
    # checking what is installed and packaged
    desktop-file-utils
    appstream
    bash-completion
    file
    lintian
    poppler-utils
    # the phone remote's browser test
    chromium
    chromium-driver
    python3-selenium
    # reading the remote control dialog's QR code in its test
    zbar-tools
    # the Ansible collection and its tests
    ansible-core
    # the package's own test, where the tests run as root
    autopkgtest
)
packages=("${window[@]}")
[ "$need" = window ] || packages+=("${package[@]}")
[ "$need" = all ] && packages+=("${testing[@]}")

missing=()
for pkg in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$pkg")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "install-deps: run as root or install sudo" >&2; exit 1; }
    sudo=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
