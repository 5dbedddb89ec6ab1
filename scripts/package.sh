#!/usr/bin/env bash
# Makes the Debian package as a Debian packager would: a release build with Debian's
# hardening flags (dpkg-buildflags: fortify, stack protector, relro and bindnow), then
# cpack -G DEB. Prints the package's path.
#   scripts/package.sh [BUILD_DIR]   (default build/package)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build/package}

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# The preprocessor's flags (fortify) go with the compiler's. Given on every configure, so
# that a build folder made before takes them too.
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
      -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
      -DCMAKE_STRIP="$source_dir/packaging/strip-for-debian" \
      -DKEZ_BUILD_TESTS=OFF -DKEZ_BUILD_BENCH=OFF > /dev/null
cmake --build "$build_dir" > /dev/null
(cd "$build_dir" && cpack -G DEB > /dev/null)
ls "$build_dir"/kez-config_*.deb
