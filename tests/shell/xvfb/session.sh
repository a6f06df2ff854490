# Shared by the tests that start a real program under Xvfb: sourced with the program folder and
# the program's file name; copies the program folder, starts Xvfb at 1366 x 768 and gives the
# window helpers. The caller starts the program and sets program_pid.
set -euo pipefail
bin_folder=$1
program=$2

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
# The server is waited for: one that is still going away when the next test's server has taken
# its display number unlinks that server's socket, and the next test cannot connect.
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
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
cp -r "$bin_folder/$program" "$bin_folder"/data "$work/home/"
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
    for _ in $(seq 300); do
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
    for _ in $(seq 200); do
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
