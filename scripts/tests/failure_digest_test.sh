#!/usr/bin/env bash
# The digest that closes the check's output: a failed check's place and values, the last lines
# of a test that timed out, and nothing from a tree whose logs are older than the check.
set -u
dir="$(cd "$(dirname "$0")" && pwd)/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$1"; exit 1; }

tree="$work/build"
mkdir -p "$tree/Testing/Temporary" "$work/old/Testing/Temporary"
log() {
    cat <<LOG
Start testing: Jan 01 20:59 UTC
----------------------------------------------------------
1/3 Testing: unit.A.Passes
1/3 Test: unit.A.Passes
Output:
----------------------------------------------------------
[       OK ] A.Passes (0 ms)
<end of output>
Test Passed.
2/3 Test: unit.A.Fails
Output:
----------------------------------------------------------
[ RUN      ] A.Fails
/src/a_test.cpp:42: Failure
Value of: got.WaitFor(10, 15000)
  Actual: false
Expected: true
the receiver never ended
[  FAILED  ] A.Fails (15002 ms)
<end of output>
Test Failed.
3/3 Test: unit.A.Hangs
Output:
----------------------------------------------------------
[ RUN      ] A.Hangs
waiting for the picture
still waiting
<end of output>
LOG
}
log > "$tree/Testing/Temporary/LastTest.log"
printf '2:unit.A.Fails\n3:unit.A.Hangs\n' > "$tree/Testing/Temporary/LastTestsFailed.log"
log > "$work/old/Testing/Temporary/LastTest.log"
printf '2:unit.A.Fails\n' > "$work/old/Testing/Temporary/LastTestsFailed.log"
touch -d '2 hours ago' "$work/old/Testing/Temporary/"*
touch -d '1 hour ago' "$work/started"

out=$(python3 "$dir/failure_digest" "$work/started" "$tree" "$work/old" "$work/none")
grep -qx 'build: unit.A.Fails' <<<"$out" || fail "the failed test is not named: $out"
grep -qx '  /src/a_test.cpp:42: Failure' <<<"$out" || fail "the failure's place is missing: $out"
grep -qx '  Value of: got.WaitFor(10, 15000)' <<<"$out" || fail "the failed check is missing: $out"
grep -qx '  Actual: false' <<<"$out" || fail "the value is missing: $out"
grep -qx '  still waiting' <<<"$out" || fail "a timed-out test's last lines are missing: $out"
grep -q '^old:' <<<"$out" && fail "an earlier run's failures are shown: $out"
[ -z "$(python3 "$dir/failure_digest" "$work/started" "$work/old")" ] || fail "an old tree alone prints"
echo "ok"
