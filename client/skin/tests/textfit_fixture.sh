#!/bin/bash
# The text-fit check on fixture skins. fit_cases.xml: the label too narrow for its text, the
# hidden error tip, the hidden tip on a tab's page, the button cut off without an ellipsis and
# the label cut by its narrow box are named with their language and string number in every
# language; the wrapping label, the label with a tooltip and the button with a tooltip and an
# ellipsis are not. In English the check box is named (its state image takes room before the
# text) and the label of its width is not.
# res/XML/view_fragment.xml: a view's fragment is laid out in its host's fonts and control
# defaults (--host-fonts), where its label's text and its button's padded text do not fit.
# skin/pane_fragment.xml: a fragment with no window of its own is laid out alone at its top
# control's width, where its narrow label, its label cut at that width and its hidden tip are
# named in every language; its button is named only in the host's paddings (--host-fonts), and
# the narrow button of its tool bar only where the bar's class is known as a row (--layouts, the
# list layout_classes.py writes from code/).
# hidden_cases.xml: a label on a row hidden within a hidden page is named in every language;
# two hidden alternatives in one narrow box, each fitting it alone, are not. A date field is
# measured by the widest date the field paints in each language: where the Chinese units run
# under its drop button (150 px) it is named in simplified Chinese only, on a hidden row of
# 130 px in both Chinese, and at 170 px not at all.
# time_cases.xml: a time field is named where it cuts itself down to its hours (its parts under
# three digits of the body font: at 84 px, also on a hidden row, in all but Russian and French,
# whose font is smaller), where its font does not fit two digits in each part, and where its
# seconds lie past the narrow box it is in; at 120 px in the body font it is not named.
# code/: the texts a module's code sets on its skin's controls by name, in each way the code
# does it, are checked on those controls (each named with the place in the code; one on a row
# hidden within a hidden panel) and not on a control of that name in another module.
set -u
tool="$1"
skin_dir="$2"
here="$(dirname "$0")"
fixture="$here/fixture/textfit"
code_texts="$(mktemp)"
layouts="$(mktemp)"
trap 'rm -f "$code_texts" "$layouts"' EXIT
langs="cn tw en he eku tur thai cze rus fran"
fail=0

out="$("$tool" "$skin_dir" "$fixture/fit_cases.xml")"
rc=$?
[ "$rc" -eq 1 ] || { echo "fit_cases: exit code $rc, expected 1"; fail=1; }
for lang in $langs; do
  for control in too_narrow error_tip tab_tip clipped; do
    grep -q "control \"$control\" (LabelUI), language $lang, string 38222: needs" <<<"$out" ||
      { echo "no overflow of $control in $lang"; fail=1; }
  done
  grep -q "control \"cut_button\" (ButtonUI), language $lang, string 38222: needs" <<<"$out" ||
    { echo "no overflow of cut_button in $lang"; fail=1; }
done
for control in wraps has_tip label_tip; do
  if grep -q "control \"$control\"" <<<"$out"; then echo "$control reported"; fail=1; fi
done
grep -q "control \"check_image\" (CheckButtonUI), language en, string 38222: needs" <<<"$out" ||
  { echo "no overflow of check_image in en"; fail=1; }
if grep -q "control \"check_width\" (LabelUI), language en," <<<"$out"; then echo "check_width reported in en"; fail=1; fi

hidden_out="$("$tool" "$skin_dir" "$fixture/hidden_cases.xml")"
rc=$?
[ "$rc" -eq 1 ] || { echo "hidden_cases: exit code $rc, expected 1"; fail=1; }
for lang in $langs; do
  grep -q "control \"nested_tip\" (LabelUI), language $lang, string 38222: needs" <<<"$hidden_out" ||
    { echo "no overflow of nested_tip in $lang"; fail=1; }
done
for control in alt_one alt_two date_wide; do
  if grep -q "control \"$control\"" <<<"$hidden_out"; then echo "$control reported"; fail=1; fi
done
dates="$(grep -o 'control "date_[a-z]*" (CMonthUI), language [a-z]*, date 2027-12-28: needs' <<<"$hidden_out" |
  cut -d' ' -f2,5 | tr -d '",' | sort | tr '\n' ' ')"
[ "$dates" = "date_hidden cn date_hidden tw date_narrow cn " ] || { echo "date fields named: $dates"; fail=1; }

time_out="$("$tool" "$skin_dir" "$fixture/time_cases.xml")"
rc=$?
[ "$rc" -eq 1 ] || { echo "time_cases: exit code $rc, expected 1"; fail=1; }
expected=""
for lang in $langs; do
  case "$lang" in rus | fran) ;; *) expected+="time_narrow $lang cut|time_hidden $lang cut|" ;; esac
  expected+="time_font $lang hours|time_font $lang minutes|time_font $lang seconds|time_boxed $lang seconds|"
done
times="$(grep -o 'control "time_[a-z]*" (DuiTimeCtrl), language [a-z]*, time parts\{0,1\} (\{0,1\}[a-z]*' <<<"$time_out" |
  cut -d' ' -f2,5,8 | tr -d '",(' | sort)"
[ "$times" = "$(tr '|' '\n' <<<"${expected%|}" | sort)" ] || { echo "time fields named:"; echo "$times"; fail=1; }

python3 "$here/../tools/code_texts.py" --out "$code_texts" "$fixture/code" >/dev/null || { echo "code_texts failed"; exit 1; }
code_out="$("$tool" "$skin_dir" --code-texts "$code_texts" "$fixture/code/panel/skin/code_cases.xml" \
  "$fixture/code/other/skin/other_cases.xml")"
rc=$?
[ "$rc" -eq 1 ] || { echo "code_cases: exit code $rc, expected 1"; fail=1; }
for lang in $langs; do
  for control in first_arg found_by_constant table_state login_button earlier_tip member_status hidden_row_tip; do
    grep -q "code_cases.xml: control \"$control\" (LabelUI, set by [^)]*/panel_wnd.cpp:[0-9]*), language $lang, string 38222: needs" \
      <<<"$code_out" || { echo "no overflow of $control in $lang"; fail=1; }
  done
done
if grep -q "other_cases.xml" <<<"$code_out"; then echo "another module's control reported"; fail=1; fi

"$tool" "$skin_dir" "$fixture/res/XML/view_fragment.xml" >/dev/null ||
  { echo "view_fragment.xml: reported in its own fonts"; fail=1; }
host_out="$("$tool" "$skin_dir" --host-fonts "$fixture/host.xml" "$fixture/res/XML/view_fragment.xml")"
for lang in $langs; do
  grep -q "view_fragment.xml: control \"host_font\" (LabelUI), language $lang, string 38222: needs" <<<"$host_out" ||
    { echo "no overflow of host_font in $lang"; fail=1; }
  grep -q "view_fragment.xml: control \"host_padding\" (ButtonUI), language $lang, string 38222: needs" <<<"$host_out" ||
    { echo "no overflow of host_padding in $lang"; fail=1; }
done

pane="$fixture/skin/pane_fragment.xml"
pane_out="$("$tool" "$skin_dir" "$pane")"
rc=$?
[ "$rc" -eq 1 ] || { echo "pane_fragment: exit code $rc, expected 1"; fail=1; }
pane_host_out="$("$tool" "$skin_dir" --host-fonts "$fixture/host.xml" "$pane")"
python3 "$here/../tools/layout_classes.py" --out "$layouts" "$fixture/code" >/dev/null || { echo "layout_classes failed"; exit 1; }
pane_rows_out="$("$tool" "$skin_dir" --layouts "$layouts" "$pane")"
for lang in $langs; do
  for control in pane_narrow pane_own_width pane_tip; do
    grep -q "pane_fragment.xml: control \"$control\" (LabelUI), language $lang, string 38222: needs" <<<"$pane_out" ||
      { echo "no overflow of $control in $lang"; fail=1; }
  done
  grep -q "pane_fragment.xml: control \"pane_host_padding\" (ButtonUI), language $lang, string 00059: needs" \
    <<<"$pane_host_out" || { echo "no overflow of pane_host_padding in $lang"; fail=1; }
  grep -q "pane_fragment.xml: control \"bar_narrow\" (ButtonUI), language $lang, string 00059: needs" \
    <<<"$pane_rows_out" || { echo "no overflow of bar_narrow in $lang"; fail=1; }
done
if grep -q "pane_host_padding" <<<"$pane_out"; then echo "pane_host_padding reported in its own paddings"; fail=1; fi
if grep -q "bar_narrow" <<<"$pane_out"; then echo "bar_narrow reported in a plain container"; fail=1; fi

[ "$fail" -eq 0 ] || printf '%s\n' "$out" "$hidden_out" "$time_out" "$code_out" "$host_out" "$pane_out" "$pane_host_out" "$pane_rows_out"
exit "$fail"
