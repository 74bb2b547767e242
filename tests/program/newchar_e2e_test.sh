#!/usr/bin/env bash
# End to end under Wine: the real program, our dm.dll through COM and two
# simulated clients that play a fresh character's starter quests
# (starter_login.scn). After the one-key login, page 2 is opened, 组合框5
# set to 到30级 and the rows ticked; one real click on 起号 runs the level-30
# chain on every row, with its quest-dialog clicker beside it, until every
# row reads "已经全部到30级了呢". Each client's record shows the chain's
# milestones in order, from the unseal to the one-key 202.
# Usage: newchar_e2e_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2/newchar_e2e
clients=2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export ORVO_WINEPREFIX=$work/prefix
source "$here/../../tools/lib/program_folder.sh"
trap stop_everything EXIT
show_progress() { wintool rows "$orvo_title" || true; tail -n 15 "$work"/run/records/* || true; }

rm -rf "$work"
lay_out "$build" "$work/run" "$clients"
echo "game = starter_login.scn" >> "$work/run/game/zhengtu.ini"
start_program "$work/run"
wintool real-click "$orvo_title" 一键登录
wintool wait-status "$orvo_title" 游戏已登录 300000 || { show_progress; exit 1; }

wintool tab "$orvo_title" 选择夹1 2
wintool select "$orvo_title" 组合框5 到30级
for ((row = 1; row <= clients; row++)); do wintool tick "$orvo_title" "$row" 1; done
check '[ "$(wintool rows "$orvo_title" | cut -f1 | sort -u)" = 1 ]' "every row ticked"
clicked=$(now_ms)
wintool real-click "$orvo_title" 起号
wintool wait-status "$orvo_title" 已经全部到30级了呢 1500000 || { show_progress; exit 1; }
echo "from the click on 起号 to $clients rows at level 30: $(($(now_ms) - clicked)) ms"
wintool rows "$orvo_title"

# Each client went through the chain's milestones in this order.
milestones=("unsealed" "village done" "bought 222" "dragonfly on quick bar 170,722" "quiz 9" "exam token accepted"
  "chest farewell" "travelled phoenix 395,397" "phoenix vowed 2" "phoenix too kind" "one-key 202")
for f in "$work"/run/records/*.txt; do
  seen=$(awk -F'\t' '$2 == "game" {print ($4 == "" ? $3 : $3 " " $4)}' "$f")
  at=0
  for m in "${milestones[@]}"; do
    line=$(echo "$seen" | tail -n +$((at + 1)) | grep -n -m1 -x -F "$m" | cut -d: -f1 || true)
    check '[ -n "$line" ]' "$(basename "$f"): \"$m\" after the milestones before it"
    at=$((at + line))
  done
done
wintool screenshot "$orvo_title" "$2/newchar_roster.bmp" || true
wintool close "$orvo_title"
echo "new-character end-to-end test passed"
