#!/usr/bin/env bash
# The soak's client steps once, briefly: the client started against both simulators, logged
# in, the device tree's NVR rows unfolded and sixteen cameras double-clicked into the panes,
# then the first window rounds and a clean close. A change to the client that breaks the
# soak's way through it fails here rather than at the next `make soak`.
#     brief_soak_test.sh BUILD SECONDS OUT
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$1 seconds=$2 out=$3
python3 "$here/soak.py" "$build" "$seconds" "$out"
status=$?
[ $status -eq 0 ] || { echo "the soak failed (status $status); its screens and logs are in $out"; exit 1; }
grep -q "16 panes play from 2 simulators" "$out/soak-figures.txt" || { echo "no start of sixteen panes"; exit 1; }
echo ok
