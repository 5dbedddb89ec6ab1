#!/usr/bin/env bash
# Makes the Debian package as a release would (scripts/package.sh) and checks it:
# dependencies computed from the binaries, every installed file inside, programs built
# with Debian's hardening flags and stripped as Debian strips them, and lintian silent
# even when pedantic. It does not install the package.
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

deb=$(bash "$source_dir/scripts/package.sh" "$work/build")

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
            usr/share/lintian/overrides/kez-config \
            usr/lib/systemd/user/kezctl-backup.service usr/lib/systemd/user/kezctl-backup.timer \
            usr/share/ansible/collections/ansible_collections/kez/amplifier/plugins/modules/config.py; do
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
# Linked to resolve every symbol at start (bindnow), fortified, no compiler notes.
for program in kez-config kezctl kez-unit-sim; do
    binary=$units/root/usr/bin/$program
    dynamic=$(readelf -d "$binary")
    sections=$(readelf -S "$binary")
    grep -q 'BIND_NOW' <<< "$dynamic" || { echo "$program: not linked with -z now"; status=1; }
    grep -q '\.comment' <<< "$sections" && { echo "$program: keeps .comment"; status=1; }
done
# Fortified calls are the checked variants of printf and the memory functions.
symbols=$(readelf --dyn-syms --wide "$units/root/usr/bin/kezctl")
grep -Eq '__[a-z]*printf_chk|__mem[a-z]*_chk' <<< "$symbols" ||
    { echo "kezctl: not built with _FORTIFY_SOURCE"; status=1; }
rm -rf "$units"
if echo "$contents" | grep -q 'pageshots\|tst_\|bench_'; then
    echo "the package holds developer tools"
    status=1
fi

lintian --pedantic -I --fail-on error,warning,info,pedantic --tag-display-limit 0 "$deb" ||
    { echo "lintian reports tags"; status=1; }

[ $status -eq 0 ] && echo "package complete, hardened, lintian silent"
exit $status
