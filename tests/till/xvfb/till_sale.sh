#!/usr/bin/env bash
# Starts the real till under Xvfb on a copy of the program folder: a second start ends without a
# window, the till's login as "admin" writes its log row, a bar code typed with Enter adds a
# working line, and Esc with No and Yes ends the till without the line.
# The database is looked into with the programs' own engine (the system's shell is older).
dbshell="$(cd "$1/.." && pwd)/buildtools/dbshell"
source "$(dirname "$0")/../../shell/xvfb/session.sh" "$1" tillvane

database="$work/home/data/jxc.mdb"
sql() {
    local password
    password=$(sed -n 's/^password=//p' "$work/home/settings.ini" 2>/dev/null || true)
    [ -f "$work/home/settings.ini" ] || password=qv7315
    "$dbshell" "$database" "$password" "$1" || true
}
sql "insert into jxc_goods (g_sn, g_name, g_sptm, g_sj, g_lsj, g_cbj, g_jy, dw_name) values
     ('A001', 'Goods A', '6901234567892', 12.5, 12.5, 7, 0, 'pc');
     insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('A001', '100001', 30, 30, 7);" >/dev/null

"$work/home/tillvane" >"$work/program.log" 2>&1 &
program_pid=$!

login=$(wait_window 'BrenmoorPOS管理系统 ---- 操作员登录')
xdotool windowfocus --sync "$login" 2>/dev/null || true

# A second start while the first runs ends at once, without a window.
"$work/home/tillvane" >"$work/second.log" 2>&1 &
second_pid=$!
for _ in $(seq 50); do kill -0 "$second_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second_pid" 2>/dev/null && { kill "$second_pid"; fail "a second start kept running"; }
wait "$second_pid" || fail "the second start ended with an error"
[ "$(xdotool search --name '操作员登录' | wc -l)" -eq 1 ] || fail "the second start showed a window"

press 'BrenmoorPOS管理系统 ---- 操作员登录' Return
wait_gone '操作员登录'
screen=$(wait_window 'POS管理系统 2018V2')
xdotool windowfocus --sync "$screen" 2>/dev/null || true
sleep 0.5
xdotool type --delay 20 '6901234567892'
xdotool key Return

lines=""
for _ in $(seq 50); do
    lines=$(sql "select count(*) from jxc_lsxssp where g_sn = 'A001' and a_name = 'admin';")
    [ "$lines" = "1" ] && break
    sleep 0.1
done
[ "$lines" = "1" ] || fail "the typed bar code added $lines lines"

press 'POS管理系统 2018V2' Escape
press '信息提醒' alt+n
sleep 0.3
press '信息提醒' alt+y

for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "the exit question did not end the till"
wait "$program_pid" || fail "the till ended with an error"
program_pid=""

rows=$(sql "select log_note from jxc_log where a_name = 'admin' order by id;" | tr '\n' ' ')
[ "$rows" = "登录POS系统 退出POS系统 " ] || fail "log rows were: $rows"
[ "$(sql "select count(*) from jxc_lsxssp;")" = "0" ] || fail "the working line stayed"
echo "a second start ended at once; the till logged in, a typed bar code added a line, and the exit removed it"
