#!/usr/bin/env bash
# Shows every registered form of both programs through the form test on a 1366 x 768 Xvfb
# screen with a window manager (openbox) whose work area leaves 40 pixels at the bottom free for a
# task bar: 1366 x 728, the smallest the forms are made for. The forms fit themselves into that
# area as they are shown, with their title bars; the sweep reports what does not (the sweep
# takes the place of the fitting test of the offscreen run, which does not wait for a frame).
# With SCREENSHOT_DIR set, the screens of the clerk's usual work are saved there as pictures.
set -euo pipefail
tests=$1
work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
# The server is waited for: one that is still going away when the next test's server has taken
# its display number unlinks that server's socket, and the next test cannot connect.
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/runtime" "$work/config/openbox"
chmod 700 "$work/runtime"
cat >"$work/config/openbox/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>40</bottom><left>0</left><right>0</right></margins>
  <placement><policy>Smart</policy><center>yes</center></placement>
  <focus><focusNew>yes</focusNew></focus>
  <desktops><number>1</number></desktops>
</openbox_config>
XML
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
unset SESSION_MANAGER
# The window manager starts once the server takes connections.
for _ in $(seq 100); do xprop -root >/dev/null 2>&1 && break; sleep 0.05; done
openbox --config-file "$work/config/openbox/rc.xml" >"$work/openbox.log" 2>&1 &
wm_pid=$!
# The window manager is up once it has told the work area.
for _ in $(seq 100); do
    xprop -root _NET_WORKAREA 2>/dev/null | grep -q '= 0, 0, 1366, 728' && break
    sleep 0.05
done
xprop -root _NET_WORKAREA 2>/dev/null | grep -q '= 0, 0, 1366, 728' || {
    echo "FAIL: the window manager did not set the work area" >&2
    cat "$work/openbox.log" >&2
    exit 1
}
export QT_QPA_PLATFORM=xcb FORMS_WORK_AREA=1366x728
"$tests" --gtest_filter='ScreensTest.TheGoodsAndWaybillDialogs*:ScreensTest.ThePurchaseAndSalesForms*:WorkAreaSweep.*'
