#!/usr/bin/env bash
# The check of target includes on a small CMake tree: it names the include of a module the
# target does not link, passes the one it links, and fails clearly without a target graph.
set -u
here=$(cd "$(dirname "$0")" && pwd)
check="$here/../check_target_includes"
fixture="$here/target_fixture"
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT

python3 "$check" "$build" "$fixture" >/dev/null 2>&1
rc=$?
[ "$rc" -eq 2 ] || { echo "expected status 2 without a target graph, got $rc"; exit 1; }

mkdir -p "$build/.cmake/api/v1/query" && touch "$build/.cmake/api/v1/query/codemodel-v2"
cmake -S "$fixture" -B "$build" -G Ninja >/dev/null || { echo "the fixture does not configure"; exit 1; }
out=$(python3 "$check" "$build" "$fixture" 2>/dev/null)
rc=$?
[ "$rc" -eq 1 ] || { echo "expected status 1 on the fixture, got $rc"; exit 1; }
diff <(echo "$out") "$fixture/expected.txt" || { echo "the report differs from expected.txt"; exit 1; }
echo "ok"
