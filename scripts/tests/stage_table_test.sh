#!/usr/bin/env bash
# The check's stage table: stages run side by side count once in the total's wall time (from
# the first start to the last end) and fully in its CPU time; a log without starts (an older
# one) is summed; a failed stage shows its status.
set -u
dir="$(cd "$(dirname "$0")" && pwd)/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$1"; exit 1; }

printf 'build\t0\t60.0\t300\t20\t1000.0\ntests\t2\t100.0\t50\t5\t1060.0\nasan-build\t0\t150.0\t800\t50\t1060.0\n' \
    > "$work/side.tsv"
out=$(python3 "$dir/stage_table" "$work/side.tsv")
grep -qE '^asan-build +ok +1:00 +2:30 +14:10' <<<"$out" || fail "a stage's line is wrong: $out"
grep -qE '^tests +rc 2 ' <<<"$out" || fail "a failed stage is not shown: $out"
grep -qE '^total +3:30 +20:25' <<<"$out" || fail "side by side stages are not counted once: $out"

printf 'build\t0\t60.0\t300\t20\ntests\t0\t100.0\t50\t5\n' > "$work/old.tsv"
grep -qE '^total +2:40 +6:15' <<<"$(python3 "$dir/stage_table" "$work/old.tsv")" || fail "an old log is not summed"

# A stage's line as timed_stage writes it carries its start.
python3 "$dir/timed_stage" "$work/run.tsv" quick true || fail "timed_stage failed"
awk -F'\t' 'NF != 6 || $1 != "quick" || $2 != 0 { exit 1 }' "$work/run.tsv" || fail "timed_stage wrote: $(cat "$work/run.tsv")"
echo "ok"
