#!/usr/bin/env bash
# The ratio table of `make bench` on hand-written results: pairs by argument, leaves out
# aggregate rows, names the programs that did not run, and refuses a missing argument; our
# own figures show their value, or the measure a run lacks.
set -u
here=$(cd "$(dirname "$0")" && pwd)
out=$(python3 "$here/../ratios.py" "$here/ratios_fixture") || { echo "ratios.py failed"; exit 1; }
diff <(echo "$out") "$here/ratios_fixture/expected.txt" || { echo "the table differs from expected.txt"; exit 1; }
python3 "$here/../ratios.py" >/dev/null 2>&1
[ $? -eq 2 ] || { echo "expected status 2 without a results folder"; exit 1; }
echo ok
