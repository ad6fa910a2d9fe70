#!/usr/bin/env bash
# The owner-hook check on a small tree: it names each default that no product class overrides,
# a final owner that leaves what another owner overrides, an empty override outside or inside its
# class (a test's fake does not count), a mark without its reason, and each listed method that is now
# overridden, marked or gone; without the list it names the listed methods too. For function objects
# it names a field the product reads and only a test sets, one set by a setter only a test calls,
# and each place a product function makes a record without a field it reads (positional,
# designated and field-by-field), but not a record handed on to be filled, one taken by the
# constructor, or a field marked with its reason.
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

echo "$out" | grep -qx "client/play/play_env.h:12: TPlayEnv::fnListed is read by the product and set by none of it" ||
  { echo "without the list the listed field is not named:"; echo "$out"; exit 1; }

printf 'IOwner::Listed\n' >"${TMPDIR:-/tmp}/owner_hooks_bad_list.$$"
python3 "$check" "$fixture" "${TMPDIR:-/tmp}/owner_hooks_bad_list.$$" >/dev/null
rc=$?
rm -f "${TMPDIR:-/tmp}/owner_hooks_bad_list.$$"
[ "$rc" -eq 2 ] || { echo "a list line without its reason should end with status 2, got $rc"; exit 1; }
echo "ok"
