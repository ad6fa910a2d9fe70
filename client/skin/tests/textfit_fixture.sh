#!/bin/bash
# The text-fit check on a fixture skin: the label too narrow for its text and the hidden error
# tip are named with their language and string number in every language; the wrapping label
# and the button with a tooltip are not.
set -u
tool="$1"
skin_dir="$2"
fixture="$(dirname "$0")/fixture/textfit/fit_cases.xml"
out="$("$tool" "$skin_dir" "$fixture")"
rc=$?
fail=0
[ "$rc" -eq 1 ] || { echo "exit code $rc, expected 1"; fail=1; }
for lang in cn tw en he eku tur thai cze rus fran; do
  for control in too_narrow error_tip; do
    grep -q "control \"$control\" (LabelUI), language $lang, string 38222: needs" <<<"$out" ||
      { echo "no overflow of $control in $lang"; fail=1; }
  done
done
for control in wraps has_tip; do
  if grep -q "control \"$control\"" <<<"$out"; then echo "$control reported"; fail=1; fi
done
[ "$fail" -eq 0 ] || echo "$out"
exit "$fail"
