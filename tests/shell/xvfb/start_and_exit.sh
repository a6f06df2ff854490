#!/usr/bin/env bash
# Starts the real back-office program under Xvfb on a copy of the program folder: the splash,
# the login as "admin" with the empty password, the main window, a panel and one of its
# buttons, the settings form saved with a click on its OK button, a second start that must end
# at once, and the exit through the exit question. The screen is 1366 x 768, the smallest the
# forms are made to fit.
source "$(dirname "$0")/session.sh" "$1" brenmoor

"$work/home/brenmoor" >"$work/program.log" 2>&1 &
program_pid=$!

wait_window 'Brenmoor管理系统$' >/dev/null # the splash
login=$(wait_window '操作员登录')

# A second start ends at once without a window; the first keeps running.
start=$(date +%s)
timeout 10 "$work/home/brenmoor" >/dev/null 2>&1 || fail "the second start did not end by itself"
[ $(($(date +%s) - start)) -le 3 ] || fail "the second start took too long"
[ "$(xdotool search --name '操作员登录' | wc -l)" -eq 1 ] || fail "the second start showed a login"
kill -0 "$program_pid" || fail "the first start ended"

xdotool windowfocus --sync "$login" 2>/dev/null || true
press '操作员登录' Return
main=$(wait_window 'Brenmoor管理系统 \[')
wait_gone '操作员登录'

# The start timer shows the tip of the day (wanted at start in a new database), then today's
# reminders when they are wanted; Esc leaves each.
press '每日一贴' Escape
wait_gone '每日一贴'
for _ in $(seq 30); do
    if xdotool search --name '今日事件提醒' >/dev/null 2>&1; then
        press '今日事件提醒' Escape
        wait_gone '今日事件提醒'
        break
    fi
    sleep 0.1
done

# The sales panel (second in the left column), then its exchange button: the exchange form
# opens on a new document, and Esc closes it.
xdotool mousemove --window "$main" 75 130 click 1
# The panel is drawn before its buttons take clicks; a loaded machine needs the time.
sleep 1
xdotool mousemove --window "$main" 341 356 click 1
press '^商品换货' Escape
wait_gone '^商品换货'

# The maintenance panel (eighth in the left column), then its settings button: the settings
# form fits the screen, a new company name is typed and the mouse saves it with 确定(F5).
xdotool mousemove --window "$main" 75 406 click 1
sleep 1
xdotool mousemove --window "$main" 341 254 click 1
settings=$(wait_window '^系统设置$')
sleep 1
eval "$(xdotool getwindowgeometry --shell "$settings")"
[ "$((X + WIDTH))" -le 1366 ] && [ "$((Y + HEIGHT))" -le 768 ] && [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] ||
    fail "the settings form (${WIDTH}x${HEIGHT} at $X,$Y) does not fit the screen"
xdotool windowfocus --sync "$settings" 2>/dev/null || true
xdotool mousemove --window "$settings" 297 56 click 1
xdotool key ctrl+a
xdotool type --delay 20 "Clerk Trading"
# 确定(F5) sits 138 pixels left of the right edge and 25 above the bottom.
xdotool mousemove --window "$settings" $((WIDTH - 138)) $((HEIGHT - 25)) click 1
wait_gone '^系统设置$'

# Esc asks the exit question; No keeps the program, Yes ends it.
press 'Brenmoor管理系统 \[' Escape
press '信息提醒' n
wait_gone '信息提醒'
kill -0 "$program_pid" || fail "No ended the program"
press 'Brenmoor管理系统 \[' Escape
press '信息提醒' y

for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end after Yes"
wait "$program_pid" || fail "the program ended with an error"
program_pid=""

password=$(sed -n 's/^password=//p' "$work/home/settings.ini")
rows=$(sqlcipher "$work/home/data/jxc.mdb" "PRAGMA key='$password'; PRAGMA cipher_page_size=4096;" \
    "select log_note from jxc_log where a_name = 'admin' order by id;" | grep -v '^ok$' || true)
[ "$rows" = $'登录系统\n退出系统' ] || fail "log rows were: $rows"
company=$(sqlcipher "$work/home/data/jxc.mdb" "PRAGMA key='$password'; PRAGMA cipher_page_size=4096;" \
    "select c_name from jxc_company order by id limit 1;" | grep -v '^ok$' || true)
[ "$company" = "Clerk Trading" ] || fail "the settings were not saved by the click: company \"$company\""
echo "started, logged in, opened the sales panel, saved the settings with a click and exited"
