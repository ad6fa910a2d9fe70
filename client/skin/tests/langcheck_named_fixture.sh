#!/usr/bin/env bash
# The language check reads texts asked for by named constants: a name takes the number of
# its file's own constant, else of a header the file includes, each file apart; a name with
# no number, or with two, is reported, and a number no table holds is missing. Numbers kept
# as TextNo(N) and runs as TextNoIn(first, last, i) are in use; any other argument is reported
# but in tests and in the files of the pending list, which reports a file that no longer needs
# its line. The toolkit's GetLangString is read and held the same way.
set -u
here=$(cd "$(dirname "$0")" && pwd)
tool="$here/../tools/langtool.py"
src="$here/fixture/named/src"
fail=0

if out=$(python3 "$tool" check --lang "$here/fixture/named/lang" --scan "$src" --hold-kit-calls 2>&1); then
  echo "fixture with faults passed"; fail=1
fi
for want in \
  "en.tsv: lacks 00103 (used in $src/dialog.cpp)" \
  "en.tsv: lacks 00113 (used in $src/formatted.cpp)" \
  "$src/dialog.cpp: LangStr(kTextNowhere): no number for kTextNowhere" \
  "$src/twice.cpp: LangStr(kTextTwice): more than one number for kTextTwice" \
  "$src/dialog.cpp:10: LangStr(text): a text number the check cannot follow" \
  "$src/kept.cpp:8: LangStr(b ? 105 : 106): a text number the check cannot follow" \
  "$src/kept.cpp:9: TextNo(i): a text number the check cannot follow" \
  "$src/kept.cpp:10: LangStr(100 + i): a text number the check cannot follow" \
  "$src/moved.cpp: follows every text number: take it off pending.txt" \
  "$src/kit.cpp:8: GetLangString(text): a text number the check cannot follow" \
  "$src/kit.cpp:9: GetLangString(110 + i): a text number the check cannot follow" \
  "$src/kit.cpp: GetLangString(kTextKitNowhere): no number for kTextKitNowhere" \
  "language tables: 12 problems"; do
  if ! grep -qxF "$want" <<<"$out"; then echo "missing: $want"; fail=1; fi
done
[ $fail -eq 0 ] || { echo "--- output:"; echo "$out"; }
exit $fail
