#!/usr/bin/env bash
# The language check passes on a complete fixture (one of whose texts takes other
# conversions in one language, as orders.tsv allows) and, on a broken one, names each fault:
# a number a table lacks, one a dialog asks for by LangStr that no table holds, a number
# nothing uses, a format text whose conversions differ from English, and a text its
# language's code page cannot hold.
set -u
here=$(cd "$(dirname "$0")" && pwd)
tool="$here/../tools/langtool.py"
fail=0

if ! out=$(python3 "$tool" check --lang "$here/fixture/good/lang" --scan "$here/fixture/good/src" 2>&1); then
  echo "complete fixture refused:"; echo "$out"; fail=1
fi

if out=$(python3 "$tool" check --lang "$here/fixture/bad/lang" --scan "$here/fixture/bad/src" 2>&1); then
  echo "broken fixture passed"; fail=1
fi
for want in \
  "cn.tsv: lacks 00300 (used in $here/fixture/bad/src/window.xml)" \
  "tw.tsv: holds 00999, which nothing uses" \
  "rus.tsv: 00100: conversions ['s'] differ from English ['d']" \
  "fran.tsv: 00200: 'œ' has no place in cp863" \
  "en.tsv: lacks 00500 (used in $here/fixture/bad/src/dialog.cpp)" \
  "rus.tsv: lacks 00500 (used in $here/fixture/bad/src/dialog.cpp)" \
  "language tables: 14 problems"; do
  if ! grep -qxF "$want" <<<"$out"; then echo "missing: $want"; fail=1; fi
done
[ $fail -eq 0 ] || { echo "--- output:"; echo "$out"; }
exit $fail
