#!/usr/bin/env bash
# The owner-hook check on a small tree: it names each default that no product class overrides,
# a final owner that leaves what another owner overrides, an empty override outside or inside its
# class (a test's fake does not count), a mark without its reason, and each listed method that is now
# overridden, marked or gone; without the list it names the listed methods too.
set -u
here=$(cd "$(dirname "$0")" && pwd)
check="$here/../check_owner_hooks"
fixture="$here/owner_hooks_fixture"

out=$(python3 "$check" "$fixture" "$fixture/to_wire.txt")
rc=$?
[ "$rc" -eq 1 ] || { echo "expected status 1 on the fixture, got $rc"; exit 1; }
diff <(echo "$out") "$fixture/expected.txt" || { echo "the report differs from expected.txt"; exit 1; }

out=$(python3 "$check" "$fixture" -)
echo "$out" | grep -qx "client/core/owner.h:13: IOwner::Listed has a default body that no product class overrides" ||
  { echo "without the list the listed method is not named:"; echo "$out"; exit 1; }

printf 'IOwner::Listed\n' >"${TMPDIR:-/tmp}/owner_hooks_bad_list.$$"
python3 "$check" "$fixture" "${TMPDIR:-/tmp}/owner_hooks_bad_list.$$" >/dev/null
rc=$?
rm -f "${TMPDIR:-/tmp}/owner_hooks_bad_list.$$"
[ "$rc" -eq 2 ] || { echo "a list line without its reason should end with status 2, got $rc"; exit 1; }
echo "ok"
