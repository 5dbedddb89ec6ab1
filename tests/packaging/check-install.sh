#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch prefix and checks the tree a desktop expects, with the
# validators of the desktop entry and the AppStream metadata.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" > /dev/null
id=io.kezconfig.KezConfig
expected=(
    bin/kez-config bin/kezctl bin/kez-unit-sim
    share/applications/$id.desktop
    share/mime/packages/$id.xml
    share/icons/hicolor/scalable/apps/$id.svg
    share/metainfo/$id.metainfo.xml
    share/man/man1/kez-config.1.gz share/man/man1/kezctl.1.gz share/man/man1/kez-unit-sim.1.gz
    share/bash-completion/completions/kezctl share/bash-completion/completions/kez-unit-sim
    share/doc/kez-config/copyright share/doc/kez-config/changelog.gz
    lib/systemd/user/kezctl-backup.service lib/systemd/user/kezctl-backup.timer
    lib/systemd/user/kezctl-backup-failed.service
    lib/systemd/system/kezctl-backup@.service lib/systemd/system/kezctl-backup@.timer
    lib/systemd/system/kezctl-backup-failed@.service
    libexec/kez-config/backup-failed
    share/doc/kez-config/examples/units
    etc/kez-config/units.example
    share/ansible/collections/ansible_collections/kez/amplifier/galaxy.yml
    share/ansible/collections/ansible_collections/kez/amplifier/plugins/modules/config.py
    share/ansible/collections/ansible_collections/kez/amplifier/plugins/action/config.py
)
status=0
for file in "${expected[@]}"; do
    if [ ! -f "$prefix/$file" ]; then
        echo "missing: $file"
        status=1
    fi
done
for program in kez-config kezctl kez-unit-sim; do
    [ -x "$prefix/bin/$program" ] || { echo "not executable: bin/$program"; status=1; }
    zcat "$prefix/share/man/man1/$program.1.gz" | grep -q "^\.TH" || { echo "no manual: $program"; status=1; }
done

# The backup units name the installed kezctl and the folders the README gives.
service=$prefix/lib/systemd/user/kezctl-backup.service
grep -qx 'ExecStart=kezctl backup --dir %h/.local/share/kez-config/backups --units %h/.config/kez-config/units' "$service" ||
    { echo "the backup service does not run kezctl backup"; status=1; }
grep -qx 'OnFailure=kezctl-backup-failed.service' "$service" ||
    { echo "a failed backup is not told"; status=1; }
grep -qx 'ExecStart=/.*/kez-config/backup-failed kezctl-backup' \
    "$prefix/lib/systemd/user/kezctl-backup-failed.service" ||
    { echo "the failure unit does not run the installed notifier"; status=1; }
grep -qx 'OnCalendar=daily' "$prefix/lib/systemd/user/kezctl-backup.timer" ||
    { echo "the backup timer is not daily"; status=1; }

desktop=$prefix/share/applications/$id.desktop
desktop-file-validate "$desktop" || status=1
grep -qx 'Exec=kez-config %f' "$desktop" || { echo "desktop entry does not pass the file"; status=1; }
grep -q '^MimeType=.*application/x-kez-configuration;' "$desktop" || { echo "no .kez type"; status=1; }
grep -q 'pattern="\*.kez"' "$prefix/share/mime/packages/$id.xml" || { echo "no *.kez glob"; status=1; }
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || status=1
for tag in '<screenshot' '<content_rating' '<release '; do
    grep -q "$tag" "$prefix/share/metainfo/$id.metainfo.xml" || { echo "metainfo lacks $tag"; status=1; }
done
for completion in kezctl kez-unit-sim; do
    bash -n "$prefix/share/bash-completion/completions/$completion" || status=1
done

[ $status -eq 0 ] && echo "install tree complete and valid"
exit $status
