#!/usr/bin/env bash
# A measurement under Wine with real windows, not a test: the real program
# and CLIENTS simulated clients (default 9, as many as the display holds side
# by side), logged in, then 功能 / 无限原地复活 on every row for SECONDS
# (default 120). Prints the program's CPU per row (user + system time of
# orvo.exe's process over the run, per row and second), its projection to
# 200 rows, and its resident memory with its 202 engines idle (after the
# login) and while running.
# Usage: tools/measure-wine-rows.sh BUILD_DIR [CLIENTS] [SECONDS]
# (inside a display: tools/with-display.sh tools/measure-wine-rows.sh ...)
set -euo pipefail
build=$(cd "${1:?usage: measure-wine-rows.sh BUILD_DIR [CLIENTS] [SECONDS]}" && pwd)
clients=${2:-9}
seconds=${3:-120}
work=$build/measure-wine-rows
export ORVO_WINEPREFIX=$work/prefix
source "$(dirname "${BASH_SOURCE[0]}")/lib/program_folder.sh"
trap stop_everything EXIT
rm -rf "$work"

lay_out "$build" "$work/run" "$clients" "" daily.scn
start_program "$work/run"
wintool real-click "$orvo_title" 一键登录
wintool wait-status "$orvo_title" 游戏已登录 $((120000 + clients * 60000)) || {
  wintool rows "$orvo_title"
  exit 1
}
# orvo.exe as Linux sees it: the Wine process whose command line names it.
pid=$(pgrep -f 'orvo\.exe' | while read -r p; do
  if tr '\0' ' ' < "/proc/$p/cmdline" | grep -q '^[^ ]*orvo\.exe'; then echo "$p"; fi
done | head -n 1)
[ -n "$pid" ] || { echo "orvo.exe's process not found"; exit 1; }
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
rss_mib() { awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$pid/status"; }

sleep 5
idle_rss=$(rss_mib)
idle_start=$(cpu_ticks)
sleep 10
idle_cpu=$(cpu_ticks)
wintool select "$orvo_title" 组合框9 无限原地复活
wintool real-click "$orvo_title" 按钮_功能
sleep 5  # every row under way
start=$(cpu_ticks)
sleep "$seconds"
end=$(cpu_ticks)
running_rss=$(rss_mib)
revived=$(cat "$work"/run/records/*.txt | awk -F'\t' '$3 == "revived"' | wc -l)
wintool click "$orvo_title" 全部停止
wintool wait-status "$orvo_title" 停止 20000 || true
wintool close "$orvo_title" || true

awk -v t="$ticks" -v c="$clients" -v s="$seconds" -v a="$start" -v b="$end" -v i0="$idle_start" -v i1="$idle_cpu" \
  -v rss0="$idle_rss" -v rss1="$running_rss" -v rev="$revived" 'BEGIN {
  per_row = (b - a) / t * 1000 / (c * s)
  printf "clients: %d, run: %d s, revives seen: %d\n", c, s, rev
  printf "idle program (after the login, 10 s): %.1f ms CPU per second\n", (i1 - i0) / t * 1000 / 10
  printf "功能 / 无限原地复活: %.2f ms CPU per row-second (goal: at most 5)\n", per_row
  printf "projected to 200 rows: %.2f cores\n", per_row * 200 / 1000
  printf "resident memory with 202 engines: %s MiB idle, %s MiB running %d rows\n", rss0, rss1, c
}'
