#!/usr/bin/env bash
# The program's main job, on simulated game clients: installs what it needs,
# builds, starts a display when there is none, lays out a demo folder
# (accounts, settings pointing at the simulated client, templates,
# dictionary), starts the program, presses 一键登录 with a real click as a
# user would, waits until every row reads "游戏已登录", then runs one short
# feature on every row (功能 / 兄弟会砍大臣: find the brotherhood's minister,
# target him and strike), prints each row's statuses, saves a screenshot and
# writes the report of the run (orvo-report) beside them.
# The clients open in the game's town (daily.scn), where that feature has
# its minister. Usage: tools/demo.sh [CLIENTS]   (default 4, up to 8)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
clients=${1:-4}
tools/install-deps.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target orvo wintool zhengtu orvo_sim_assets
# The report of the run is made natively from the program's status log.
cmake --preset native-debug >/dev/null
cmake --build --preset native-debug --target orvo-report

if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  # Room for the clients' windows side by side: under Wine a window is
  # captured from the screen, so none may cover another.
  export DISPLAY=:77
  Xvfb "$DISPLAY" -screen 0 4000x3600x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true' EXIT
  sleep 2
fi

export ORVO_WINEPREFIX=$PWD/build/wineprefix-demo
source tools/lib/program_folder.sh
demo=$PWD/build/demo
trap 'stop_everything; [ -n "${xvfb:-}" ] && kill $xvfb 2>/dev/null || true' EXIT

lay_out "$PWD/build/win64" "$demo" "$clients" "" daily.scn
echo "demo folder: $demo ($clients accounts)"
start_program "$demo"
echo "the control window is open; pressing 一键登录"
clicked=$(now_ms)
wintool real-click "$orvo_title" 一键登录
if wintool wait-status "$orvo_title" 游戏已登录 $((120000 + clients * 60000)); then
  echo "from the click to every row logged in: $(($(now_ms) - clicked)) ms for $clients clients"
  result=0
  echo "pressing 功能 with 兄弟会砍大臣 chosen"
  wintool select "$orvo_title" 组合框9 兄弟会砍大臣
  pressed=$(now_ms)
  wintool real-click "$orvo_title" 按钮_功能
  if wintool wait-status "$orvo_title" 已经攻击大臣 $((60000 + clients * 30000)); then
    echo "from the press to every row's minister struck: $(($(now_ms) - pressed)) ms"
    result=0
  else
    echo "not every row reached 已经攻击大臣"
    result=1
  fi
  echo "each row's statuses, in order (the program's status log):"
  cat "$demo"/app/logs/*.log 2>/dev/null | iconv -f GBK -t UTF-8 2>/dev/null || cat "$demo"/app/logs/*.log
else
  echo "not every row reached 游戏已登录"
  result=1
fi
echo "roster (tick, number, account, password, -, status):"
wintool rows "$orvo_title"
import -window root "$demo/screen.png" 2>/dev/null && echo "screenshot: $demo/screen.png"
wintool screenshot "$orvo_title" "$demo/control_window.bmp" && convert "$demo/control_window.bmp" "$demo/control_window.png" 2>/dev/null &&
  echo "control window: $demo/control_window.png"
wintool close "$orvo_title" || true
if build/native-debug/tools/orvo_report/orvo-report "$demo/app/logs" -o "$demo/report.html" >/dev/null; then
  echo "report of this run (timeline, summary per row): $demo/report.html"
fi
exit $result
