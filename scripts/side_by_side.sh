#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# side_by_side.sh NAME COMMAND NAME COMMAND ...
# Runs each COMMAND (a bash command line) at the same time as the others,
# every line of its output marked with its NAME; fails when any of them
# fails, after all have ended, and says which.
set -uo pipefail
names=()
pids=()
while [ $# -ge 2 ]; do
    name=$1 command=$2
    shift 2
    (set -o pipefail; bash -c "$command" 2>&1 | sed -u "s|^|$name: |") &
    names+=("$name")
    pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
        echo "${names[$i]}: failed"
        failed=1
    fi
done
exit $failed
