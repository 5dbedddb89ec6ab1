#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every kezctl command, and every option of each command and of kez-unit-sim, as the
# programs' own --help lists them, appears in the man pages, the bash completions and the
# README, and each command's options in its usage in kezctl --help, so that the documents
# that ship cannot drift from the programs. Each program shows -V and --version for its
# version, and answers the hidden -v the same.
#   check-docs.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir=$1
build_dir=$2
kezctl=$build_dir/src/cli/kezctl
simulator=$build_dir/tools/unitsim/kez-unit-sim
man_kezctl=$source_dir/packaging/man/kezctl.1
man_simulator=$source_dir/packaging/man/kez-unit-sim.1
completion=$source_dir/packaging/bash-completion/kezctl
completion_simulator=$source_dir/packaging/bash-completion/kez-unit-sim
readme=$source_dir/README.md

missing=0
miss() {
    echo "check-docs: $1"
    missing=1
}
# An option as a man page writes it: every "-" escaped.
roff() {
    printf '%s' "${1//-/\\-}"
}

commands=$("$kezctl" --help | awk '/^Commands:/ { inside = 1; next } /^$/ { inside = 0 }
    inside && /^  [a-z]/ { print $1 }')
[ -n "$commands" ] || miss "kezctl --help lists no commands"
completed=$(sed -n 's/^ *local commands="\(.*\)"/\1/p' "$completion")
for command in $commands; do
    grep -qF -x ".B $(roff "$command")" "$man_kezctl" || miss "kezctl.1 lacks the command $command"
    grep -qw -- "$command" <<< "$completed" || miss "the completion lacks the command $command"
    grep -q "kezctl $command" "$readme" || miss "the README lacks kezctl $command"
    # The command's block in kezctl --help: its usage line and summary.
    listed=$("$kezctl" --help | awk -v command="$command" '
        /^  [a-z]/ { inside = ($1 == command) } /^$/ { inside = 0 } inside')
    own_help=$("$kezctl" "$command" --help)
    for option in $(grep -o -- '--[a-z][a-z-]*' <<< "$own_help" | sort -u); do
        [ "$option" = --help ] && continue
        # An option with a letter may be given by it there: "[-o FILE]".
        short=$(grep -o -- "-[a-z], $option" <<< "$own_help" | cut -c1-2)
        grep -qF -- "$option" <<< "$listed" || { [ -n "$short" ] && grep -qF -- "$short " <<< "$listed"; } ||
            miss "kezctl --help lacks $command $option"
        grep -qF -- "$(roff "$option")" "$man_kezctl" ||
            miss "kezctl.1 lacks $command $option"
        grep -qF -- "$option" "$completion" || miss "the completion lacks $command $option"
    done
done

# A word of the completion's lists, whole: "--log" is not found in "--login".
offers() {
    grep -qE -- "(^|[ \"])$1([ \"]|\$)" "$2"
}
for option in $("$simulator" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    offers "$option" "$completion_simulator" || miss "the kez-unit-sim completion lacks $option"
    case $option in --help|--help-all|--version) continue ;; esac
    grep -qF -- "$(roff "$option")" "$man_simulator" || miss "kez-unit-sim.1 lacks $option"
done

for program in kez-config kezctl kez-unit-sim; do
    case $program in
        kez-config) binary=$build_dir/src/app/kez-config ;;
        kezctl) binary=$kezctl ;;
        kez-unit-sim) binary=$simulator ;;
    esac
    help=$("$binary" --help)
    grep -qF -- "-V, --version" <<< "$help" || miss "$program --help lacks -V, --version"
    grep -qE -- "(^|[ ,])-v," <<< "$help" && miss "$program --help shows -v, which is hidden"
    answer=$("$binary" --version)
    [[ $answer == "$program "[0-9]* ]] || miss "$program --version says \"$answer\""
    for spelling in -V -v; do
        [ "$("$binary" "$spelling")" = "$answer" ] || miss "$program $spelling is not --version"
    done
    grep -qF -- '.BR \-V ", " \-\-version' "$source_dir/packaging/man/$program.1" ||
        miss "$program.1 lacks -V, --version"
    own_completion=$source_dir/packaging/bash-completion/$program
    if [ -f "$own_completion" ]; then
        offers -V "$own_completion" && offers --version "$own_completion" ||
            miss "the $program completion lacks -V or --version"
        offers -v "$own_completion" && miss "the $program completion offers the hidden -v"
    fi
done
exit $missing
