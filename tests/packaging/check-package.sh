#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages as Debian does (scripts/package.sh: dpkg-buildpackage) and
# checks them: the packages and their debug symbols, dependencies computed from the
# binaries, every installed file in its package, the systemd units as systemd reads them,
# programs built with Debian's hardening flags and stripped, and lintian silent even when
# pedantic. It does not install the packages.
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

bash "$source_dir/scripts/package.sh" "$work" > /dev/null
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
status=0
for package in kez-config kez-unit-sim kez-config-dbgsym kez-unit-sim-dbgsym; do
    [ -f "$work/${package}_${version}_$arch.deb" ] ||
        { echo "not built: ${package}_${version}_$arch.deb"; status=1; }
done
config=$work/kez-config_${version}_$arch.deb
simulator=$work/kez-unit-sim_${version}_$arch.deb
[ $status -eq 0 ] || exit 1

field() { dpkg-deb -f "$1" "$2"; }
depends=$(field "$config" Depends)
echo "Depends: $depends"
for library in libc6 libqt6core6 libqt6widgets6 libqt6network6 libqt6serialport6 libgit2; do
    [[ $depends == *"$library"* ]] || { echo "dependency missing: $library"; status=1; }
done
[[ $(field "$config" Suggests) == *kez-unit-sim* ]] ||
    { echo "kez-config does not suggest kez-unit-sim"; status=1; }
[[ $(field "$simulator" Depends) == *libqt6network6* ]] ||
    { echo "kez-unit-sim lacks its dependencies"; status=1; }

# Each file in its package, and only there.
id=io.kezconfig.KezConfig
config_files=$(dpkg-deb -c "$config")
simulator_files=$(dpkg-deb -c "$simulator")
for file in usr/bin/kez-config usr/bin/kezctl \
            usr/share/applications/$id.desktop usr/share/mime/packages/$id.xml \
            usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/metainfo/$id.metainfo.xml \
            usr/share/man/man1/kez-config.1.gz usr/share/man/man1/kezctl.1.gz \
            usr/share/bash-completion/completions/kezctl \
            usr/share/doc/kez-config/copyright usr/share/doc/kez-config/changelog.gz \
            usr/share/doc/kez-config/changelog.Debian.gz \
            usr/share/doc/kez-config/examples/units \
            usr/share/lintian/overrides/kez-config \
            usr/lib/systemd/user/kezctl-backup.service usr/lib/systemd/user/kezctl-backup.timer \
            usr/lib/systemd/user/kezctl-backup-failed.service \
            usr/lib/systemd/system/kezctl-backup@.service \
            usr/lib/systemd/system/kezctl-backup@.timer \
            usr/lib/sysusers.d/kez-config.conf \
            usr/share/ansible/collections/ansible_collections/kez/amplifier/plugins/modules/config.py; do
    grep -q " \./$file\$" <<< "$config_files" || { echo "not in kez-config: $file"; status=1; }
done
for file in usr/bin/kez-unit-sim usr/share/man/man1/kez-unit-sim.1.gz \
            usr/share/doc/kez-unit-sim/copyright; do
    grep -q " \./$file\$" <<< "$simulator_files" || { echo "not in kez-unit-sim: $file"; status=1; }
done
grep -q 'kez-unit-sim' <<< "$(grep -v '/doc/' <<< "$config_files")" &&
    { echo "kez-config holds the simulator"; status=1; }
grep -q 'pageshots\|tst_\|bench_' <<< "$config_files$simulator_files" &&
    { echo "a package holds developer tools"; status=1; }
# The package creates the backup user when it is installed.
dpkg-deb --ctrl-tarfile "$config" | tar -xO ./postinst | grep -q 'systemd-sysusers' ||
    { echo "kez-config does not create the kez-backup user"; status=1; }

# The backup units as systemd reads them, with the packaged programs standing where the
# services expect them.
root=$work/root
units=$work/units
mkdir -p "$root" "$units"
dpkg-deb -x "$config" "$root"
dpkg-deb -x "$simulator" "$root"
grep -qx 'ExecStart=kezctl backup --dir %h/.local/share/kez-config/backups --units %h/.config/kez-config/units' \
    "$root/usr/lib/systemd/user/kezctl-backup.service" ||
    { echo "the backup service does not run kezctl backup"; status=1; }
for unit in "$root"/usr/lib/systemd/user/* "$root"/usr/lib/systemd/system/*; do
    name=${unit##*/}
    name=${name/@./@units.} # an instance of each template
    sed -e "s|^ExecStart=kezctl|ExecStart=$root/usr/bin/kezctl|" \
        -e "s|^ExecStart=/usr/|ExecStart=$root/usr/|" \
        -e '/^User=\|^Group=/d' "$unit" > "$units/$name"
done
if command -v systemd-analyze > /dev/null; then
    systemd-analyze verify --man=no "$units"/*.service "$units"/*.timer ||
        { echo "the backup units do not verify"; status=1; }
fi
# Linked to resolve every symbol at start (bindnow), no compiler notes, symbols apart.
for program in kez-config kezctl kez-unit-sim; do
    binary=$root/usr/bin/$program
    grep -q 'BIND_NOW' <<< "$(readelf -d "$binary")" ||
        { echo "$program: not linked with -z now"; status=1; }
    grep -q '\.comment' <<< "$(readelf -S "$binary")" && { echo "$program: keeps .comment"; status=1; }
    grep -q '\.debug_info' <<< "$(readelf -S "$binary")" && { echo "$program: not stripped"; status=1; }
done
# Fortified calls are the checked variants of printf and the memory functions.
grep -Eq '__[a-z]*printf_chk|__mem[a-z]*_chk' <<< "$(readelf --dyn-syms --wide "$root/usr/bin/kezctl")" ||
    { echo "kezctl: not built with _FORTIFY_SOURCE"; status=1; }

# All packages of the build at once, as an upload is checked.
lintian --pedantic -I --fail-on error,warning,info,pedantic --tag-display-limit 0 \
    "$work"/kez-config_"${version}"_"$arch".changes || { echo "lintian reports tags"; status=1; }

[ $status -eq 0 ] && echo "packages complete, hardened, lintian silent"
exit $status
