#!/usr/bin/env bash
# Makes the Debian package as a release would (a release build of the programs, then
# cpack -G DEB) and checks it: dependencies computed from the binaries, every installed
# file inside, no lintian errors. It does not install the package.
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DKEZ_BUILD_TESTS=OFF -DKEZ_BUILD_BENCH=OFF > "$work/configure.log"
cmake --build "$work/build" > "$work/build.log"
(cd "$work/build" && cpack -G DEB > "$work/cpack.log")
deb=$(ls "$work"/build/kez-config_*.deb)

status=0
info=$(dpkg-deb -I "$deb")
depends=$(echo "$info" | sed -n 's/^ Depends: //p')
echo "Depends: $depends"
for library in libc6 libqt6core6 libqt6widgets6 libqt6network6 libqt6serialport6; do
    [[ $depends == *"$library "* || $depends == *"$library," || $depends == *"$library" ]] ||
        { echo "dependency missing: $library"; status=1; }
done
echo "$info" | grep -q '^ Package: kez-config$' || { echo "wrong package name"; status=1; }

contents=$(dpkg-deb -c "$deb")
id=io.kezconfig.KezConfig
for file in usr/bin/kez-config usr/bin/kezctl usr/bin/kez-unit-sim \
            usr/share/applications/$id.desktop usr/share/mime/packages/$id.xml \
            usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/metainfo/$id.metainfo.xml \
            usr/share/man/man1/kezctl.1.gz usr/share/bash-completion/completions/kezctl \
            usr/share/doc/kez-config/copyright usr/share/doc/kez-config/changelog.gz \
            usr/lib/systemd/user/kezctl-backup.service usr/lib/systemd/user/kezctl-backup.timer; do
    echo "$contents" | grep -q " \./$file\$" || { echo "not in the package: $file"; status=1; }
done
# The backup units as systemd reads them, with the packaged kezctl standing where the
# service expects it.
units=$(mktemp -d)
dpkg-deb -x "$deb" "$units/root"
grep -qx 'ExecStart=kezctl backup --dir %h/.local/share/kez-config/backups --units %h/.config/kez-config/units' \
    "$units/root/usr/lib/systemd/user/kezctl-backup.service" ||
    { echo "the backup service does not run kezctl backup"; status=1; }
sed "s|^ExecStart=kezctl|ExecStart=$units/root/usr/bin/kezctl|" \
    "$units/root/usr/lib/systemd/user/kezctl-backup.service" > "$units/kezctl-backup.service"
cp "$units/root/usr/lib/systemd/user/kezctl-backup.timer" "$units/"
if command -v systemd-analyze > /dev/null; then
    systemd-analyze verify --man=no "$units/kezctl-backup.service" "$units/kezctl-backup.timer" ||
        { echo "the backup units do not verify"; status=1; }
fi
rm -rf "$units"
if echo "$contents" | grep -q 'pageshots\|tst_\|bench_'; then
    echo "the package holds developer tools"
    status=1
fi

lintian --fail-on error --tag-display-limit 0 "$deb" || { echo "lintian reports errors"; status=1; }

[ $status -eq 0 ] && echo "package complete, lintian clean of errors"
exit $status
