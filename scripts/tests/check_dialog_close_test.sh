#!/usr/bin/env bash
# The dialog-close check on a small tree: it names each dialog's own hand-posted or sent
# WM_CLOSE and each destroy of its own window by file, line and class, at any depth below the
# dialog base and in headers too, and passes CloseWith, a close or destroy of another window,
# a destructor that destroys the window, a window off the base, a comment, and a class of
# another program that shares a dialog's name. It also names a skinned window off the
# base that ends itself (Close(result), its own WM_CLOSE, ShowModal() on itself, also through
# a skinned base class of its own), and passes one that closes only another window, a window
# on the base, and a window kept as no dialog.
set -u
here=$(cd "$(dirname "$0")" && pwd)
check="$here/../check_dialog_close"
fixture="$here/dialog_close_fixture"

out=$(python3 "$check" "$fixture")
rc=$?
[ "$rc" -eq 1 ] || { echo "expected status 1 on the fixture, got $rc"; exit 1; }
diff <(echo "$out") "$fixture/expected.txt" || { echo "the report differs from expected.txt"; exit 1; }
echo "ok"
