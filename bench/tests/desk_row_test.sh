#!/usr/bin/env bash
# One client row of the bench once, as `make bench` runs it: the client started, logged in,
# its device tree's NVR row unfolded and a camera double-clicked into each of four panes, the
# panes' pictures read back. The row must end with its figures, not with an error.
#     desk_row_test.sh BENCH_PROGRAM OUT_JSON
set -u
bench=$1 out=$2
"$bench" --benchmark_filter='^BM_DeskApp/4/360/' --benchmark_out="$out" --benchmark_out_format=json ||
    { echo "the bench program failed"; exit 1; }
python3 - "$out" <<'PY'
import json, sys
rows = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b["name"].startswith("BM_DeskApp/4/360/")]
if not rows:
    sys.exit("the row did not run")
for b in rows:
    if b.get("error_occurred"):
        sys.exit(f"{b['name']}: {b.get('error_message')}")
    if b.get("fps_per_pane", 0) <= 0:
        sys.exit(f"{b['name']}: no frames drawn in the panes")
print("ok")
PY
