#!/usr/bin/env bash
# Shows every registered form of both programs on a 1366 x 768 Xvfb screen through the form
# test, so that the forms fit themselves into a real screen's free area as they are shown; and
# the long dialogs and the document forms with it.
set -euo pipefail
tests=$1
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
unset SESSION_MANAGER
"$tests" --gtest_filter='ScreensTest.EveryRegisteredFormFitsA1366By768Screen:ScreensTest.TheGoodsAndWaybillDialogs*:ScreensTest.ThePurchaseAndSalesForms*'
