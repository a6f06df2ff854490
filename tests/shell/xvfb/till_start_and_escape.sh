#!/usr/bin/env bash
# Starts the real till program under Xvfb on a copy of the program folder: its own login as
# "admin" with the empty password, the sales screen, and Esc with Yes to the exit question that
# ends the till. The till writes its own log rows.
source "$(dirname "$0")/session.sh" "$1" tillvane

"$work/home/tillvane" >"$work/program.log" 2>&1 &
program_pid=$!

login=$(wait_window 'BrenmoorPOS管理系统 ---- 操作员登录')
xdotool windowfocus --sync "$login" 2>/dev/null || true
press 'BrenmoorPOS管理系统 ---- 操作员登录' Return
wait_gone '操作员登录'
press 'POS管理系统 2018V2' Escape
press '信息提醒' alt+y

for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "Esc did not leave the till's screen"
wait "$program_pid" || fail "the till ended with an error"
program_pid=""

password=$(sed -n 's/^password=//p' "$work/home/settings.ini")
rows=$(sqlcipher "$work/home/data/jxc.mdb" "PRAGMA key='$password'; PRAGMA cipher_page_size=4096;" \
    "select log_note from jxc_log where a_name = 'admin' order by id;" | grep -v '^ok$' || true)
[ "$rows" = "$(printf '登录POS系统\n退出POS系统')" ] || fail "log rows were: $rows"
echo "the till logged in with its own title and log row, and Esc ended it"
