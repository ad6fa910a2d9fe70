#!/usr/bin/env bash
# The layering check on a small tree: it names each include that breaks a rule by file and
# line, and a folder no rule covers; it fails on them, and fails on a rules file it cannot read.
set -u
here=$(cd "$(dirname "$0")" && pwd)
check="$here/../check_layers"
fixture="$here/layers_fixture"

out=$(python3 "$check" "$fixture" 2>/dev/null)
rc=$?
[ "$rc" -eq 1 ] || { echo "expected status 1 on the fixture, got $rc"; exit 1; }
diff <(echo "$out") "$fixture/expected.txt" || { echo "the report differs from expected.txt"; exit 1; }

python3 "$check" "$fixture" "$fixture/missing.rules" >/dev/null 2>&1
rc=$?
[ "$rc" -eq 2 ] || { echo "expected status 2 without a rules file, got $rc"; exit 1; }

bad=$(mktemp)
trap 'rm -f "$bad"' EXIT
printf 'low\n' >"$bad"
python3 "$check" "$fixture" "$bad" >/dev/null 2>&1
rc=$?
[ "$rc" -eq 2 ] || { echo "expected status 2 on a line without a colon, got $rc"; exit 1; }
echo "ok"
