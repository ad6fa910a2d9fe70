#!/usr/bin/env bash
# The seeding of test times: a tree without a cost file gets the listed times in CTest's
# form; a tree with one keeps it untouched; recording keeps the tests of a second or more
# and drops lines CTest could not read back (no runs, a name with a space).
set -u
seed="$(cd "$(dirname "$0")" && pwd)/../seed_test_costs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$1"; exit 1; }

printf '# a comment\nmod.Slow.Test 42.5\nmod.Other 3\n' > "$work/costs.txt"
python3 "$seed" "$work/fresh" "$work/costs.txt" || fail "seeding failed"
printf 'mod.Slow.Test 1 42.50\nmod.Other 1 3.00\n---\n' > "$work/expected"
diff "$work/fresh/Testing/Temporary/CTestCostData.txt" "$work/expected" || fail "the seeded file differs"

mkdir -p "$work/kept/Testing/Temporary"
printf 'mod.Slow.Test 7 5.00\n---\nmod.Failed\n' > "$work/kept/Testing/Temporary/CTestCostData.txt"
cp "$work/kept/Testing/Temporary/CTestCostData.txt" "$work/before"
python3 "$seed" "$work/kept" "$work/costs.txt" || fail "seeding a tree with times failed"
diff "$work/kept/Testing/Temporary/CTestCostData.txt" "$work/before" || fail "a tree's own times were replaced"

printf 'b.Long 3 12.26\na.Short 9 0.4\nc.Never 0 30\nd.Two words 2 8\ne.Edge 1 1.0\n---\nb.Long\n' \
    > "$work/kept/Testing/Temporary/CTestCostData.txt"
python3 "$seed" --record "$work/kept" "$work/recorded.txt" || fail "recording failed"
printf 'b.Long 12.3\ne.Edge 1.0\n' > "$work/expected"
diff <(grep -v '^#' "$work/recorded.txt") "$work/expected" || fail "the recorded list differs"

python3 "$seed" --bogus 2>/dev/null && fail "a wrong call did not fail"
echo "ok"
