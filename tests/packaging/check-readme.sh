#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the README's shell blocks (```sh) in order, as a reader pastes them into one shell at
# the checkout's root, against the programs of the build folder given. A documented command
# or option that no longer exists fails it.
#   check-readme.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

# A free port for the simulator, so that a unit or simulator already on 2323 does not matter.
port=
for _ in $(seq 50); do
    candidate=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then
        port=$candidate
        break
    fi
done
[ -n "$port" ] || { echo "check-readme: no free port"; exit 1; }

# The blocks as a script; where the README says build/release the build folder under test
# stands, and a simulator started in the background is waited for before the next line.
awk '/^```sh$/ { inside = 1; next } /^```$/ { inside = 0; next } inside { print }' \
    "$source_dir/README.md" > "$work/blocks.sh"
if [ ! -s "$work/blocks.sh" ]; then
    echo "check-readme: the README has no sh blocks"
    exit 1
fi
{
    echo 'set -euo pipefail'
    while IFS= read -r line; do
        [[ $line == 'cd "$(mktemp -d)"'* ]] && line="cd '$work'"
        line=${line//2323/$port}
        line=${line//\$PWD\/build\/release/$build_dir}
        if [[ $line == kez-unit-sim* ]]; then
            line="${line/kez-unit-sim/kez-unit-sim --port $port}"
            echo "$line"
            echo "for i in \$(seq 100); do (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && break; sleep 0.1; done"
        else
            echo "$line"
        fi
    done < "$work/blocks.sh"
} > "$work/readme.sh"

cd "$source_dir"
# The walk-through leaves the checkout as it found it.
checkout_state() { git -C "$source_dir" status --porcelain 2> /dev/null || true; }
before=$(checkout_state)
if ! bash "$work/readme.sh" > "$work/output" 2>&1; then
    echo "check-readme: a README command failed; the script and its output:"
    cat -n "$work/readme.sh"
    cat "$work/output"
    exit 1
fi
for file in unit.kez unit.log unit.pdf "backups/telnet_127.0.0.1_$port.kez"; do
    [ -s "$work/$file" ] || { echo "check-readme: the README's commands made no $file"; exit 1; }
done
[ "$(checkout_state)" = "$before" ] ||
    { echo "check-readme: the README's commands changed the checkout"; exit 1; }
echo "check-readme: every README command ran"
