#!/usr/bin/env bash
# End to end under Wine: the login workers when a client fails, 停止登录
# while they type, and settings files that must survive a close. A client
# killed during its login, a wrong password (tried three times, then left
# alone), 停止登录 (the rows stop and nothing logs in), a 账密.ini saved by
# Notepad as UTF-8 (kept byte for byte) and a read-only 游戏.ini (the user is
# told). Usage: login_faults_e2e_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2/login_faults
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export ORVO_WINEPREFIX=$work/prefix
source "$here/../../tools/lib/program_folder.sh"
trap stop_everything EXIT
# The status of the row showing account $1.
status_of() { wintool rows "$orvo_title" | awk -F'\t' -v a="$1" '$3 == a {print $6}'; }
rm -rf "$work"

echo "-- a client killed while its row logs in: the row says so, the other logs in"
lay_out "$build" "$work/killed" 2
start_program "$work/killed"
wintool click "$orvo_title" 一键登录
check 'wait_for "grep -l \"	type	account \" \"$orvo_dest\"/records/*.txt >/dev/null 2>&1" 300' "an account was typed"
record=$(grep -l "	type	account " "$orvo_dest"/records/*.txt | head -n 1)
account=$(awk -F'\t' '$3 == "type" && $4 ~ /^account / {print substr($4, 9); exit}' "$record")
pid=$(awk -F'\t' '$3 == "started" {print $4}' "$record" | sed 's/.* pid //')
echo "killing the client of $account (pid $pid)"
"$orvo_tools/wine-run.sh" taskkill /F /PID "$pid" >/dev/null 2>&1 || true
check 'wait_for "[ \"\$(status_of \"$account\")\" = 游戏窗口已关闭 ]" 120' "$account reads 游戏窗口已关闭"
check 'wait_for "[ \"\$(roster_statuses | grep -c \"^游戏已登录$\")\" -eq 1 ]" 300' "the other row logs in"
wintool close "$orvo_title"
check 'program_ended 10' "the program ended"
stop_everything

echo "-- a wrong password: three tries, then the row stops"
lay_out "$build" "$work/password" 2
write_gbk "$work/password/mine.txt" $'账号1=猜的\r\n账号2=密码2\r\n'
write_gbk "$work/password/app/账密.ini" "$(windows_path "$work/password/mine.txt")"
start_program "$work/password"
wintool click "$orvo_title" 一键登录
check 'wait_for "[ \"\$(status_of 账号1)\" = 密码错误，已停止登录 ]" 300' "账号1 reads 密码错误，已停止登录"
check 'wait_for "[ \"\$(status_of 账号2)\" = 游戏已登录 ]" 120' "账号2 logs in"
sleep 5
check '[ "$(events login | grep -c "^bad 账号1$")" -eq 3 ]' "three logins with the wrong password: $(events login | tr '\n' ';')"
wintool close "$orvo_title"
stop_everything

echo "-- 停止登录 while the rows log in"
lay_out "$build" "$work/stop_login" 2
start_program "$work/stop_login"
wintool click "$orvo_title" 一键登录
check 'wait_for "roster_statuses | grep -q \"^账号登录中$\\|^账号框$\"" 300' "a row logs in"
wintool click "$orvo_title" 停止登录
check 'wait_for "[ \"\$(roster_statuses | sort -u)\" = 停止打开 ]" 20' "every row reads 停止打开"
sleep 10
check '[ "$(roster_statuses | sort -u)" = 停止打开 ]' "and still does"
check '[ -z "$(events entered)" ]' "nothing logged in: $(events entered | tr '\n' ';')"
wintool close "$orvo_title"
check 'program_ended 10' "the program ended"
stop_everything

echo "-- settings files that must survive a close"
lay_out "$build" "$work/settings" 1
app=$work/settings/app
# Notepad's "UTF-8 with BOM": read as such, and left as it is.
printf '\xEF\xBB\xBF%s' "$(windows_path "$work/settings/accounts.txt")" > "$app/账密.ini"
# UTF-8 without a mark reads as GBK garble, but is not destroyed either.
printf '%s' "小明" > "$app/角色取名.ini"
cp "$app/账密.ini" "$work/settings/账密.ini.before"
cp "$app/角色取名.ini" "$work/settings/角色取名.ini.before"
cp "$app/游戏.ini" "$work/settings/游戏.ini.before"
chmod a-w "$app/游戏.ini"
start_program "$work/settings"
check '[ "$(wintool text "$orvo_title" 编辑框1)" = "$(windows_path "$work/settings/accounts.txt")" ]' \
  "编辑框1 shows the UTF-8 path"
wintool set-text "$orvo_title" 编辑框2 'D:\征途\zhengtu.dat'
wintool close "$orvo_title"
message=$(wintool message "$orvo_title" 20000)
echo "$message"
check 'echo "$message" | grep -q "游戏.ini（文件是只读的）"' "the user is told which file and why"
wintool dismiss "$orvo_title"
check 'program_ended 10' "the program ended"
check 'cmp "$app/账密.ini" "$work/settings/账密.ini.before"' "账密.ini kept byte for byte"
check 'cmp "$app/角色取名.ini" "$work/settings/角色取名.ini.before"' "角色取名.ini kept byte for byte"
check 'cmp "$app/游戏.ini" "$work/settings/游戏.ini.before"' "the read-only 游戏.ini untouched"
echo "login faults end-to-end test passed"
