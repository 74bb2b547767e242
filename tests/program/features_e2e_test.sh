#!/usr/bin/env bash
# End to end under Wine: every feature button of the real program, with our
# dm.dll and simulated clients already logged in. For each button an item is
# picked in its drop-down list from outside (wintool select), the button is
# pressed with a real click, and the rows' statuses and the clients' records
# are checked; stop-all ends every worker of the ticked rows, whatever button
# started it, and leaves no key held down. A client ended in the middle of a
# script ends its own row only. One phase per game scenario.
# Usage: features_e2e_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2/features
clients=4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export ORVO_WINEPREFIX=$work/prefix
source "$here/../../tools/lib/program_folder.sh"
trap stop_everything EXIT
# every_row_reads PATTERN: every roster row's status matches the extended
# regular expression PATTERN as a whole.
every_row_reads() {
  local statuses
  statuses=$(roster_statuses)
  [ "$(echo "$statuses" | wc -l)" -eq "$clients" ] && ! echo "$statuses" | grep -qvxE "$1"
}
# logged TEXT: some row's status was TEXT at some moment (the program's
# status log, GBK, beside it).
logged() { cat "$orvo_dest"/app/logs/*.log 2>/dev/null | iconv -f GBK -t UTF-8 | grep -qF "$1"; }
# count_events KIND [PATTERN]: how many record lines of that kind (whose
# details match PATTERN) all clients wrote.
count_events() { events "$1" | grep -c "${2:-}" || true; }
# held_keys: "<client> <key>" for every key a client still has down.
held_keys() {
  local record
  for record in "$orvo_dest"/records/*.txt; do
    awk -F'\t' -v name="$(basename "$record" .txt)" '
      $3 == "keydown" { held[$4] = 1 }
      $3 == "keyup" { delete held[$4] }
      END { for (k in held) print name, k }' "$record"
  done
}

# phase NAME SCENARIO: a program and its clients playing SCENARIO, logged in
# by 一键登录 (each client is already in the game). ORVO_E2E_PHASES (names
# separated by blanks) runs only those phases: the rest of the phase's
# script is skipped by returning false, which the callers test.
phase() {
  if [ -n "${ORVO_E2E_PHASES:-}" ] && [[ " $ORVO_E2E_PHASES " != *" $1 "* ]]; then return 1; fi
  echo "== $1 ($2)"
  stop_everything
  lay_out "$build" "$work/$1" "$clients" "" "$2"
  start_program "$work/$1"
  wintool real-click "$orvo_title" 一键登录
  wintool wait-status "$orvo_title" 游戏已登录 300000 || fail "the clients of $2 log in"
}
# press BUTTON [LIST ITEM]: picks ITEM in LIST, then clicks BUTTON.
press() {
  if [ $# -ge 3 ]; then wintool select "$orvo_title" "$2" "$3"; fi
  echo "-- $1${3:+ / $3}"
  wintool real-click "$orvo_title" "$1"
}
# stop_all: 全部停止 ends every worker; every row reads 停止 and no client
# has a key held down.
stop_all() {
  local stopped
  stopped=$(now_ms)
  wintool click "$orvo_title" 全部停止
  check 'wait_for "every_row_reads 停止" 20' "every row reads 停止 after stop-all"
  echo "stop-all: every row read 停止 within $(($(now_ms) - stopped)) ms"
  sleep 1
  check '[ -z "$(held_keys)" ]' "no key held after stop-all: $(held_keys | tr '\n' ';')"
}

rm -rf "$work"

if phase town daily.scn; then
# 测试 lies beyond the window's right edge, out of a mouse's reach: clicked
# by its message.
echo "-- 测试"
wintool click "$orvo_title" 测试
check 'wait_for "every_row_reads 开始运行" 30' "测试 marks every row"
press 按钮_功能 组合框9 兄弟会砍大臣
check 'wait_for "every_row_reads 已经攻击大臣" 180' "功能 / 兄弟会砍大臣 on every row"
# The status comes before the attack keys (1, then A): wait for the last A.
check 'wait_for "[ \"\$(count_events struck minister)\" -ge $clients ]" 10' "every client's minister struck"
check '[ "$(count_events struck minister)" -eq "$clients" ]' "every client's minister struck once"
press 按钮_功能 组合框9 无限原地复活
check 'wait_for "[ \"\$(count_events revived)\" -ge $((clients * 2)) ]" 120' "the rows revive"
# A client that goes away ends its own row; the others go on.
record=$(ls "$orvo_dest"/records/*.txt | head -n 1)
pid=$(awk -F'\t' '$3 == "started" {print $4}' "$record" | sed 's/.* pid //')
echo "ending the client $(basename "$record" .txt) (pid $pid) in the middle of its script"
"$orvo_tools/wine-run.sh" taskkill /F /PID "$pid" >/dev/null 2>&1 || true
check 'wait_for "[ \"\$(roster_statuses | grep -cx 游戏窗口已关闭)\" -eq 1 ]" 60' "the closed client's row reads 游戏窗口已关闭"
revived=$(count_events revived)
check 'wait_for "[ \"\$(count_events revived)\" -gt $revived ]" 60' "the other rows go on reviving"
wintool click "$orvo_title" 全部停止
check 'wait_for "[ \"\$(roster_statuses | grep -cx 停止)\" -eq $((clients - 1)) ]" 20' "stop-all ends the other rows"
wintool close "$orvo_title"
check 'program_ended 10' "the program ends when closed"
fi

if phase field strikes.scn; then
press 按钮_功能1 组合框12 发家致富功能
check 'wait_for "every_row_reads 当前屏幕没有国家车哦" 180' "砸车 strikes until no cart shows"
check '[ "$(count_events cart destroyed)" -ge 2 ]' "the carts in sight are destroyed"
revived=$(count_events revived)
check 'wait_for "[ \"\$(count_events revived)\" -gt $revived ]" 60' "the revive keepers run beside"
stop_all
wintool close "$orvo_title"
fi

if phase room occupation.scn; then
press 枪王 组合框3 占领
check 'wait_for "[ \"\$(roster_statuses | grep -cx 占领中)\" -ge 1 ]" 120' "枪王 / 占领 occupies"
check 'wait_for "[ \"\$(count_events cast)\" -ge $clients ]" 120' "its keepers cast beside the main worker"
stop_all
wintool close "$orvo_title"
fi

if phase route field.scn; then
press 按钮_开始游戏 组合框1 一键猜拳
check 'wait_for "logged \"1点等车\"" 120' "a route waits at point 1"
# 下一点 pressed over the running routes: every waiting route moves on.
press 按钮_开始游戏 组合框1 下一点
check 'wait_for "logged \"跳到2点\"" 60' "a waiting route jumps to point 2"
stop_all
press 键2 组合框10 无限按A
check 'wait_for "[ \"\$(count_events keydown 65)\" -ge $((clients * 3)) ]" 60' "按 / 无限按A taps A on every row"
stop_all
wintool close "$orvo_title"
fi

if phase arena arena.scn; then
press 段位1 组合框2 出段位场
check 'wait_for "every_row_reads 已返回王城" 180' "段位 / 出段位场 takes every row back to the royal city"
check '[ "$(count_events returned royal)" -eq "$clients" ]' "every client back in the royal city"
wintool close "$orvo_title"
fi

if phase exchange exchange.scn; then
# The two buttons sit on pages of the tab control: the page is shown first,
# as a user clicks its tab.
wintool tab "$orvo_title" 选择夹1 4
press 装改 组合框11 "兑换风火蒲团*100券"
check 'wait_for "every_row_reads 已打开四阶封印兑换页面，请手动兑换" 120' "装改 opens the tier-4 page"
wintool tab "$orvo_title" 选择夹1 1
press 一阶装改 组合框15 激活神兵葫芦_需要兄弟团币和功勋值
gave_up="兑换兵玄灵包3次都没有成功，已停止：请查看兄弟团币、功勋值和商城"
check 'wait_for "every_row_reads \"检测到已经兑换成功兵玄灵包|$gave_up\"" 240' "执行 buys the gourd or gives up"
# Clients 1 and 2 have the offer; 3 has none and 4 never shows the green word.
check '[ "$(roster_statuses | grep -cx 检测到已经兑换成功兵玄灵包)" -eq 2 ]' "two rows bought"
check '[ "$(count_events bought 600)" -ge 2 ]' "600 typed where the offer was"
wintool close "$orvo_title"
fi

echo "features end-to-end test passed"
