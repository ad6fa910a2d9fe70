#!/usr/bin/env bash
# The notification-type check on a small tree: it names each literal compared with, or sent
# as, a notification type by file and line, passes the named constants, and fails on the rest.
set -u
here=$(cd "$(dirname "$0")" && pwd)
check="$here/../check_notify_types"
fixture="$here/notify_fixture"

out=$(python3 "$check" "$fixture")
rc=$?
[ "$rc" -eq 1 ] || { echo "expected status 1 on the fixture, got $rc"; exit 1; }
diff <(echo "$out") "$fixture/expected.txt" || { echo "the report differs from expected.txt"; exit 1; }
echo "ok"
