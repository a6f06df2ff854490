#!/usr/bin/env bash
# Starts the real till program under Xvfb on a copy of the program folder: its own login as
# "admin" with the empty password, the placeholder screen, and Esc that leaves it and ends the
# till. The till writes its own log row.
set -euo pipefail
bin_folder=$1

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/program.log" ] && sed 's/^/  program: /' "$work/program.log" >&2
    exit 1
}

mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
cp -r "$bin_folder"/tillvane "$bin_folder"/data "$work/home/"
for extra in report skinfiles picture Layout tmp readme.htm; do
    [ -e "$bin_folder/$extra" ] && cp -r "$bin_folder/$extra" "$work/home/"
done
export BRENMOOR_HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
unset SESSION_MANAGER

Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

# Waits until a window whose title matches the pattern exists; prints its id.
wait_window() {
    for _ in $(seq 150); do
        if id=$(xdotool search --name "$1" 2>/dev/null | head -1) && [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended while waiting for \"$1\""
        sleep 0.1
    done
    fail "no window \"$1\""
}
wait_gone() {
    for _ in $(seq 100); do
        xdotool search --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "window \"$1\" stays"
}
press() { # window-pattern key
    local id
    id=$(wait_window "$1")
    # Keys go to the focused window: without a window manager the focus is set by hand.
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    xdotool key "$2"
}

"$work/home/tillvane" >"$work/program.log" 2>&1 &
program_pid=$!

login=$(wait_window 'BrenmoorPOS管理系统 ---- 操作员登录')
xdotool windowfocus --sync "$login" 2>/dev/null || true
press 'BrenmoorPOS管理系统 ---- 操作员登录' Return
wait_gone '操作员登录'
press 'Brenmoor收银系统' Escape

for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "Esc did not leave the till's screen"
wait "$program_pid" || fail "the till ended with an error"
program_pid=""

password=$(sed -n 's/^password=//p' "$work/home/settings.ini")
rows=$(sqlcipher "$work/home/data/jxc.mdb" "PRAGMA key='$password';" \
    "select log_note from jxc_log where a_name = 'admin' order by id;" | grep -v '^ok$' || true)
[ "$rows" = "登录POS系统" ] || fail "log rows were: $rows"
echo "the till logged in with its own title and log row, and Esc ended it"
