#!/usr/bin/env bash
# End to end under Wine: 暂停 and 继续 over running rows, and the global stop
# key. Simulated clients logged in by the real program revive again and
# again (功能 / 无限原地复活). 暂停, clicked with the real mouse, holds every
# row (each reads 已暂停, no client sees input); 继续 lets them go on. Paused once more, the stop key (Ctrl+Shift+F12, pressed on the
# X display with xdotool, as a user's keyboard would) ends every row.
# Usage: pause_e2e_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2/pause
clients=3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export ORVO_WINEPREFIX=$work/prefix
source "$here/../../tools/lib/program_folder.sh"
trap stop_everything EXIT

revivals() { events revived | wc -l; }
# Input the clients saw: clicks and key presses of every row.
inputs() { events click | wc -l; events keydown | wc -l; }
every_row_reads() { wintool wait-status "$orvo_title" "$1" "$2" >/dev/null; }

rm -rf "$work"
stop_everything
lay_out "$build" "$work/run" "$clients" "" daily.scn
start_program "$work/run"
wintool real-click "$orvo_title" 一键登录
wintool wait-status "$orvo_title" 游戏已登录 300000 || fail "the clients log in"
wintool select "$orvo_title" 组合框9 无限原地复活
wintool real-click "$orvo_title" 按钮_功能
check 'wait_for "[ \"\$(revivals)\" -ge $clients ]" 120' "every row revives"

echo "-- 暂停"
wintool real-click "$orvo_title" 全部暂停
check 'every_row_reads 已暂停 10000' "every row reads 已暂停"
sleep 2  # an input already sent lands
seen=$(inputs)
sleep 10
check '[ "$(inputs)" = "$seen" ]' "no client sees input while its row is paused"
check 'every_row_reads 已暂停 0' "the rows still read 已暂停"

echo "-- 继续"
revived=$(revivals)
wintool real-click "$orvo_title" 全部继续
check 'wait_for "! roster_statuses | grep -qx 已暂停" 10' "no row reads 已暂停 after 继续"
check 'wait_for "[ \"\$(revivals)\" -gt $revived ]" 60' "the rows go on reviving"

echo "-- 暂停, then the stop key"
wintool real-click "$orvo_title" 全部暂停
check 'every_row_reads 已暂停 10000' "every row reads 已暂停 again"
# The key goes to the window that has the X focus, as a user's would: the
# control window, which takes no other part in it (the key is global).
window=$(xdotool search --name "Orvo" | head -n 1)
[ -n "$window" ] || fail "the control window is not on the X display"
xdotool windowfocus "$window" 2>/dev/null || true
stopped=$(now_ms)
xdotool key --clearmodifiers ctrl+shift+F12
check 'every_row_reads 停止 20000' "the stop key ends every paused row"
echo "the stop key: every row read 停止 within $(($(now_ms) - stopped)) ms"
wintool close "$orvo_title"
check 'program_ended 10' "the program ends when closed"
echo "pause end-to-end test passed"
