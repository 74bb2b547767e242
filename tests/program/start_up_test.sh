#!/usr/bin/env bash
# The real program under Wine in a fresh prefix: the first run provisions the
# engine and ends without a window, the second shows the control window;
# its template check names what the empty folder lacks; then the settings
# round-trip, the roster loads and the stop and tick commands act on it,
# and a second copy in the folder leaves it alone.
# Usage: start_up_test.sh ORVO_EXE WINTOOL_EXE WORK_DIR
set -euo pipefail
orvo_exe=$1 wintool_exe=$2 work=$3/start_up
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
wine_run=$here/../../tools/wine-run.sh
title="Orvo专用V1.0"

rm -rf "$work"
mkdir -p "$work/app"
export ORVO_WINEPREFIX=$work/prefix
# Message boxes in a CJK font, as every prefix of the tests has them.
source "$here/../../tools/lib/program_folder.sh"
use_cjk_message_font
cp "$orvo_exe" "$work/app/orvo.exe"
cp "$wintool_exe" "$work/wintool.exe"
cd "$work/app"

wintool() { "$wine_run" "$work/wintool.exe" "$@"; }
# Whatever happens, nothing of this prefix is left running (a message box
# left open would keep the test waiting for ever).
cleanup() { WINEPREFIX=$ORVO_WINEPREFIX wineserver -k 2>/dev/null || true; }
trap cleanup EXIT
check() { if ! eval "$1"; then echo "FAILED: $2"; exit 1; fi; }
# wait_rows TICKS: the roster's ticks read TICKS ("101") within a few seconds.
wait_rows() {
  local i
  for ((i = 0; i < 20; i++)); do
    [ "$(wintool rows "$title" | cut -f1 | tr -d "\n")" = "$1" ] && return 0
    sleep 0.5
  done
  return 1
}
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

echo "-- first run: provisioning"
"$wine_run" orvo.exe & program=$!
wintool wait "初始化..." 120000 >/dev/null
message=$(wintool message "初始化...")
check '[ "$message" = "初始化完毕,请重新运行程序！" ]' "provisioning message was '$message'"
if wintool wait "$title" 500 >/dev/null 2>&1; then echo "FAILED: the window opened on the first run"; exit 1; fi
wintool dismiss "初始化..."
set +e; wait $program; code=$?; set -e
check '[ $code -eq 0 ]' "first run exit code $code"
written=$(find "$ORVO_WINEPREFIX/drive_c" -name dm.dll -path '*Temp*' | wc -l)
check '[ "$written" -eq 1 ]' "expected one dm.dll in the temporary folder, found $written"

echo "-- second run: the control window"
started=$(now_ms)
"$wine_run" orvo.exe & program=$!
wintool wait "$title" 120000 >/dev/null
echo "start-up to visible window: $(( $(now_ms) - started )) ms (202 engines)"
wintool geometry "$title" | tail -n 5
check 'wintool geometry "$title" >/dev/null' "every control where the layout puts it"
check '[ "$(wintool text "$title" 组合框1)" = "一键猜拳" ]' "组合框1 shows its first item"
check '[ -z "$(wintool text "$title" 组合框11)" ]' "组合框11 shows nothing"
# This folder has no templates: the start-up check says so in a message
# that leaves the window usable, and in the status log a line per file.
message=$(wintool message Orvo 60000)
check 'echo "$message" | grep -q "模板文件夹中以下功能要用的 [0-9]* 个文件缺少或无法使用"' "the template check said '$message'"
check 'echo "$message" | grep -q "完整的列表在状态日志里"' "the message points at the status log"
check '[ "$(iconv -f GBK -t UTF-8 logs/*.log | grep -c "	0	.*模板检查：.*：缺少")" -gt 500 ]' "the status log names every missing template"
check '[ "$(wintool text "$title" 组合框1)" = "一键猜拳" ]' "the window answers while the message shows"
wintool dismiss Orvo

printf 'a1=p1\r\n张三=密码=x\r\nc3=p3\r\n' | iconv -f UTF-8 -t GBK > "$work/app/accounts.txt"
wintool set-text "$title" 编辑框1 'C:\账号 目录\列表.txt'
wintool set-text "$title" 编辑框28 '小明'
wintool close "$title"
set +e; wait $program; code=$?; set -e
check '[ $code -eq 0 ]' "second run exit code $code"
check '[ "$(iconv -f GBK -t UTF-8 账密.ini)" = "C:\\账号 目录\\列表.txt" ]' "账密.ini holds the path"
check '[ "$(iconv -f GBK -t UTF-8 角色取名.ini)" = "小明" ]' "角色取名.ini holds the name"

echo "-- third run: settings come back, roster commands"
"$wine_run" orvo.exe & program=$!
wintool wait "$title" 60000 >/dev/null
check '[ "$(wintool text "$title" 编辑框1)" = "C:\\账号 目录\\列表.txt" ]' "编辑框1 restored"
wintool set-text "$title" 编辑框1 'accounts.txt'
wintool click "$title" 按钮_输入账号
sleep 1
rows=$(wintool rows "$title")
echo "$rows"
check '[ "$(echo "$rows" | wc -l)" -eq 3 ]' "three rows"
check 'echo "$rows" | grep -q "^1	2	张三	\*\*\*\*\*\*	主线	未绑定$"' "row 2 shows the account and the mask"
check '! echo "$rows" | grep -q "密码"' "no password in the roster"
wintool click "$title" 按钮8
sleep 1
check '[ "$(wintool rows "$title" | cut -f1 | tr -d "\n")" = "000" ]' "反选 unticks every row"
# A tick set from outside reaches the window's handler as a click does.
wintool check "$title" 选择框1 1
check '[ "$(wintool checked "$title" 选择框1)" = 1 ]' "选择框1 ticked"
check 'wait_rows "111"' "ticking 全选 ticks every row"
wintool check "$title" 选择框1 0
check 'wait_rows "000"' "unticking 全选 unticks every row"
check '! wintool check "$title" 选择框1 2 2>/dev/null' "check wants 0 or 1"
wintool select "$title" 组合框1 原地复活
check '[ "$(wintool text "$title" 组合框1)" = 原地复活 ]' "组合框1 shows the item selected by its text"
check '! wintool select "$title" 组合框1 没有这一项 2>/dev/null' "an item the list lacks is refused"
wintool tick "$title" 2 1
wintool click "$title" 全部停止
sleep 1
check '[ "$(wintool rows "$title" | cut -f6 | tr "\n" " ")" = "停止 停止 停止 " ]' "stop-all before a login stops every row"
wintool screenshot "$title" "$3/control_window.bmp"

echo "-- a second copy in the same folder says one runs, and ends"
"$wine_run" orvo.exe & second=$!
message=$(wintool message "$title" 60000)
check 'echo "$message" | grep -q "已经在这个文件夹里运行"' "the second copy said '$message'"
wintool dismiss "$title"
set +e; wait $second; code=$?; set -e
check '[ $code -eq 0 ]' "second copy exit code $code"
check '[ "$(wintool rows "$title" | wc -l)" -eq 3 ]' "the first copy still shows its roster"
wintool close "$title"
set +e; wait $program; code=$?; set -e
check '[ $code -eq 0 ]' "third run exit code $code"
if command -v convert >/dev/null; then convert "$3/control_window.bmp" "$3/control_window.png" || true; fi
echo "start-up test passed"
