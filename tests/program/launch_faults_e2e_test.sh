#!/usr/bin/env bash
# End to end under Wine: the launch phase of 一键登录 when clients fail.
# A game path that cannot start, another program named as the game (ended
# when its launch times out, is stopped or the window closes), a
# client that dies while its launcher shows, a launcher left on the screen
# by stop-all, 停止登录 during the launch: no row waits for ever, the login
# goes on with the clients that work, and closing the window ends the
# program at once. Usage: launch_faults_e2e_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2/launch_faults
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export ORVO_WINEPREFIX=$work/prefix
source "$here/../../tools/lib/program_folder.sh"
trap stop_everything EXIT
entered() { cat "$orvo_dest"/records/*.txt 2>/dev/null | awk -F'\t' '$3 == "entered"' | wc -l; }
rm -rf "$work"

echo "-- a game path that cannot start: every row says why, in words"
lay_out "$build" "$work/missing" 3
write_gbk "$work/missing/app/游戏.ini" "$(windows_path "$work/missing/game")"  # a folder
start_program "$work/missing"
wintool click "$orvo_title" 一键登录
check 'wait_for "[ \"\$(roster_statuses | grep -c \"^游戏启动失败：游戏路径是文件夹，不是程序：\")\" -eq 3 ]" 60' \
  "every row reads 游戏启动失败 and why"
roster_statuses | head -n 1
check '[ "$(ls "$orvo_dest"/records | wc -l)" -eq 0 ]' "no client started"
wintool close "$orvo_title"
check 'program_ended 10' "the program ended"
stop_everything

echo "-- another program named as the game: its launch times out and it is ended"
lay_out "$build" "$work/wrong" 1
cp "$build/tests/accounts/login/client_stand_in.exe" "$work/wrong/game/"
write_gbk "$work/wrong/app/游戏.ini" "$(windows_path "$work/wrong/game/client_stand_in.exe")"
start_program "$work/wrong"
wintool click "$orvo_title" 一键登录
wintool wait "stand-in main" 30000 >/dev/null
check 'wintool wait-status "$orvo_title" 游戏启动超时 120000' "the row reads 游戏启动超时"
check 'wintool wait-gone "stand-in main" 10000' "the program that was not the game was ended"
# The login before goes on a little after its row's status (binding, the
# taskbar) and ignores 一键登录 until it has ended: click until one starts.
login_starts_stand_in() {
  wintool click "$orvo_title" 一键登录
  wintool wait "stand-in main" 5000 >/dev/null 2>&1
}
echo "-- stop-all while it launches ends it too, so a retry starts no second copy"
check 'wait_for login_starts_stand_in 60' "一键登录 starts the stand-in again"
sleep 2
wintool click "$orvo_title" 全部停止
check 'wintool wait-gone "stand-in main" 10000' "stop-all ended the program it had started"
echo "-- closing the window while a launcher is waited for ends the program, and what it started"
check 'wait_for login_starts_stand_in 60' "一键登录 starts the stand-in again"
sleep 2
closed=$(now_ms)
wintool close "$orvo_title"
check 'program_ended 10' "the program ended within 10 s of the close"
echo "ended $(($(now_ms) - closed)) ms after the close"
check 'wintool wait-gone "stand-in main" 10000' "closing ended the program it had started"
stop_everything

echo "-- a client dies while its launcher shows: its row says so, the next client logs in"
lay_out "$build" "$work/dies" 2
start_program "$work/dies"
wintool click "$orvo_title" 一键登录
wintool wait "征途启动器" 60000 >/dev/null
wintool close "征途启动器"
check 'wait_for "roster_statuses | grep -q \"^游戏启动后退出$\" && roster_statuses | grep -q \"^游戏已登录$\"" 300' \
  "one row reads 游戏启动后退出, the other 游戏已登录"
check '[ "$(entered)" -eq 1 ]' "one client logged in"
wintool close "$orvo_title"
check 'program_ended 10' "the program ended"
stop_everything

echo "-- stop-all while a launcher shows, then 一键登录 again"
lay_out "$build" "$work/retry" 2
start_program "$work/retry"
wintool click "$orvo_title" 一键登录
wintool wait "征途启动器" 60000 >/dev/null
wintool click "$orvo_title" 全部停止
check 'wait_for "[ \"\$(roster_statuses | sort -u)\" = 停止 ]" 20' "every row reads 停止"
check '[ "$(ls "$orvo_dest"/records | wc -l)" -eq 1 ]' "one client was started"
# The stopped login winds down after the rows read 停止 and ignores 一键登录
# until it has ended: click until a new one marks the rows.
login_starts_again() {
  wintool click "$orvo_title" 一键登录
  wait_for "[ \"\$(roster_statuses | sort -u)\" != 停止 ]" 5
}
check 'wait_for login_starts_again 60' "一键登录 starts a new login"
check 'wintool wait-status "$orvo_title" 游戏已登录 300000' "every row logs in"
check '[ "$(entered)" -eq 2 ]' "both clients entered the game"
typed_into_launcher=$(cat "$orvo_dest"/records/*.txt | awk -F'\t' '$2 == "launcher" && $3 == "type"' | wc -l)
check '[ "$typed_into_launcher" -eq 0 ]' "nothing was typed into a launcher"
wintool close "$orvo_title"
stop_everything

echo "-- 停止登录 while the clients launch"
lay_out "$build" "$work/stop_login" 3
start_program "$work/stop_login"
wintool click "$orvo_title" 一键登录
wintool wait "征途启动器" 60000 >/dev/null
wintool click "$orvo_title" 停止登录
check 'wait_for "[ \"\$(roster_statuses | sort -u)\" = 停止打开 ]" 20' "every row reads 停止打开"
sleep 8
check '[ "$(roster_statuses | sort -u)" = 停止打开 ]' "and still does"
check '[ "$(ls "$orvo_dest"/records | wc -l)" -eq 1 ]' "no client was started after the stop"
check '[ "$(entered)" -eq 0 ]' "nothing logged in"
wintool close "$orvo_title"
check 'program_ended 10' "the program ended"
echo "launch faults end-to-end test passed"
