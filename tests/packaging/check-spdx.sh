#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source, build and script file of the checkout names its licence in its first lines,
# so that a file copied out of the project still says under which terms.
#   check-spdx.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
status=0
while IFS= read -r file; do
    head -n 3 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' ||
        { echo "no licence line: $file"; status=1; }
done < <(git ls-files -- '*.cpp' '*.h' '*.sh' '*.py' '*.cmake' '*CMakeLists.txt' .ci/run \
             packaging/bash-completion/kezctl packaging/systemd/backup-failed scripts debian/rules |
         grep -v '^tests/data/' | sort -u)
exit $status
