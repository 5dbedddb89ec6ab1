#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian source and binary packages as Debian does (scripts/package.sh:
# dpkg-buildpackage) and checks them: the packages and their debug symbols, dependencies
# computed from the binaries (kezctl without the widget library), every installed file in
# its package, the systemd units as systemd reads them and rates the system-wide one,
# programs built with Debian's hardening flags and stripped, the package's own test
# (debian/tests), and lintian silent even when pedantic. It installs the packages only
# through autopkgtest, run as root where that is installed.
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

# The package's own tests ran in this suite already: left out, the build takes half as long.
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-nocheck}
bash "$source_dir/scripts/package.sh" "$work" > /dev/null
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
upstream=${version%-*}
arch=$(dpkg --print-architecture)
status=0
for file in kez-config_$version.dsc kez-config_$upstream.orig.tar.xz \
            kez-config_$version.debian.tar.xz kez-config_${version}_$arch.changes \
            ansible-collection-kez-amplifier_${version}_all.deb; do
    [ -f "$work/$file" ] || { echo "not built: $file"; status=1; }
done
for package in kezctl kez-config kez-unit-sim kezctl-dbgsym kez-config-dbgsym kez-unit-sim-dbgsym; do
    [ -f "$work/${package}_${version}_$arch.deb" ] ||
        { echo "not built: ${package}_${version}_$arch.deb"; status=1; }
done
kezctl=$work/kezctl_${version}_$arch.deb
config=$work/kez-config_${version}_$arch.deb
simulator=$work/kez-unit-sim_${version}_$arch.deb
collection=$work/ansible-collection-kez-amplifier_${version}_all.deb
[ $status -eq 0 ] || exit 1
# The orig tarball is the upstream tree alone.
tar -tJf "$work/kez-config_$upstream.orig.tar.xz" | grep -q "^kez-config-$upstream/debian/" &&
    { echo "the orig tarball holds debian/"; status=1; }

field() { dpkg-deb -f "$1" "$2"; }
depends=$(field "$kezctl" Depends)
echo "kezctl Depends: $depends"
for library in libc6 libqt6core6 libqt6network6 libqt6serialport6 libgit2; do
    [[ $depends == *"$library"* ]] || { echo "kezctl: dependency missing: $library"; status=1; }
done
[[ $depends == *libqt6widgets6* ]] && { echo "kezctl depends on the widget library"; status=1; }
[[ $(field "$config" Depends) == *"kezctl (= $version)"* ]] ||
    { echo "kez-config does not depend on its kezctl"; status=1; }
[[ $(field "$config" Depends) == *libqt6widgets6* ]] ||
    { echo "kez-config lacks the widget library"; status=1; }
[[ $(field "$config" Suggests) == *kez-unit-sim* ]] ||
    { echo "kez-config does not suggest kez-unit-sim"; status=1; }
[[ $(field "$simulator" Depends) == *libqt6network6* ]] ||
    { echo "kez-unit-sim lacks its dependencies"; status=1; }
[ "$(field "$collection" Architecture)" = all ] ||
    { echo "the collection is not for all architectures"; status=1; }

# Each file in its package, and only there.
id=io.kezconfig.KezConfig
contents() { dpkg-deb -c "$1" | sed 's|.* \./||'; }
declare -A files
files[$kezctl]="usr/bin/kezctl usr/share/man/man1/kezctl.1.gz
    usr/share/bash-completion/completions/kezctl
    usr/share/doc/kezctl/copyright usr/share/doc/kezctl/changelog.gz
    usr/share/doc/kezctl/examples/units etc/kez-config/units.example
    usr/lib/systemd/user/kezctl-backup.service usr/lib/systemd/user/kezctl-backup.timer
    usr/lib/systemd/user/kezctl-backup-failed.service
    usr/lib/systemd/system/kezctl-backup@.service usr/lib/systemd/system/kezctl-backup@.timer
    usr/lib/sysusers.d/kezctl.conf usr/libexec/kez-config/backup-failed"
files[$config]="usr/bin/kez-config usr/share/man/man1/kez-config.1.gz
    usr/share/applications/$id.desktop usr/share/mime/packages/$id.xml
    usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/metainfo/$id.metainfo.xml
    usr/share/doc/kez-config/copyright usr/share/doc/kez-config/changelog.gz
    usr/share/doc/kez-config/changelog.Debian.gz"
files[$simulator]="usr/bin/kez-unit-sim usr/share/man/man1/kez-unit-sim.1.gz
    usr/share/bash-completion/completions/kez-unit-sim usr/share/doc/kez-unit-sim/copyright"
files[$collection]="usr/share/ansible/collections/ansible_collections/kez/amplifier/galaxy.yml
    usr/share/ansible/collections/ansible_collections/kez/amplifier/plugins/modules/config.py
    usr/share/doc/ansible-collection-kez-amplifier/copyright"
for deb in "$kezctl" "$config" "$simulator" "$collection"; do
    listed=$(contents "$deb")
    for file in ${files[$deb]}; do
        grep -qx "$file" <<< "$listed" || { echo "not in ${deb##*/}: $file"; status=1; }
    done
done
grep -v '^usr/share/doc/\|^usr/share/lintian/' <<< "$(contents "$config")" |
    grep -q 'kezctl\|kez-unit-sim\|ansible' && { echo "kez-config holds another package's files"; status=1; }
grep -q 'pageshots\|tst_\|bench_' <<< "$(for deb in "$kezctl" "$config" "$simulator"; do contents "$deb"; done)" &&
    { echo "a package holds developer tools"; status=1; }
# The package creates the backup user when it is installed.
dpkg-deb --ctrl-tarfile "$kezctl" | tar -xO ./postinst | grep -q 'systemd-sysusers' ||
    { echo "kezctl does not create the kez-backup user"; status=1; }

# The backup units as systemd reads them, with the packaged programs standing where the
# services expect them.
root=$work/root
units=$work/units
mkdir -p "$root" "$units"
for deb in "$kezctl" "$config" "$simulator" "$collection"; do
    dpkg-deb -x "$deb" "$root"
done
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

# kezctl runs on site hosts without a desktop: no widget library is loaded.
grep -q 'libQt6Widgets' <<< "$(readelf -d "$root/usr/bin/kezctl")" &&
    { echo "kezctl needs the widget library"; status=1; }

# The system-wide backup, as exposed as systemd rates it (as installed, with its user):
# 2.0 or better.
if command -v systemd-analyze > /dev/null; then
    mkdir -p "$work/security"
    cp "$root/usr/lib/systemd/system/kezctl-backup@.service" \
        "$work/security/kezctl-backup@units.service"
    rating=$(cd "$work/security" && systemd-analyze security --offline=yes --no-pager \
                 kezctl-backup@units.service 2>&1 | sed -n 's/^→ Overall exposure level for .*: \([0-9.]*\) .*/\1/p')
    echo "kezctl-backup@units.service exposure: ${rating:-unknown}"
    awk -v r="${rating:-99}" 'BEGIN { exit !(r <= 2.0) }' ||
        { echo "the system-wide backup is exposed more than 2.0"; status=1; }
fi

# The package's own test (debian/tests), on the packages' programs as unpacked here; and
# through autopkgtest on this machine, where it is there and may install the packages.
if ! PATH=$root/usr/bin:$PATH AUTOPKGTEST_TMP=$(mktemp -d -p "$work") \
        sh "$source_dir/debian/tests/kezctl-with-simulated-unit" > "$work/autopkgtest-script.log" 2>&1; then
    tail -n 20 "$work/autopkgtest-script.log"
    echo "debian/tests/kezctl-with-simulated-unit fails"; status=1
fi
if command -v autopkgtest > /dev/null && [ "$(id -u)" -eq 0 ]; then
    # The machine is left with the packages it had.
    added=()
    for package in kezctl kez-unit-sim; do
        [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2> /dev/null)" = installed ] ||
            added+=("$package")
    done
    autopkgtest "$work"/kez-config_"${version}"_"$arch".changes -- null > "$work/autopkgtest.log" 2>&1 ||
        { tail -n 20 "$work/autopkgtest.log"; echo "autopkgtest fails"; status=1; }
    [ ${#added[@]} -eq 0 ] ||
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${added[@]}" > /dev/null 2>&1 || true
else
    echo "skipped autopkgtest: it needs the autopkgtest package and root to install the packages"
fi

# All packages of the build at once, as an upload is checked.
lintian --pedantic -I --fail-on error,warning,info,pedantic --tag-display-limit 0 \
    "$work"/kez-config_"${version}"_"$arch".changes || { echo "lintian reports tags"; status=1; }

[ $status -eq 0 ] && echo "packages complete, hardened, lintian silent"
exit $status
