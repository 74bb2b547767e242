#!/usr/bin/env bash
# End to end under Wine: the real program, our dm.dll through COM and four
# simulated clients. From zero running clients, one real click on 一键登录
# launches them, clicks their launchers through, binds one engine per
# window, and every row reaches "游戏已登录" with its own account typed into
# its own client. The roster is masked (选择框2), so the logins prove the
# real credentials are used. Usage: login_e2e_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2/login_e2e
clients=4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export ORVO_WINEPREFIX=$work/prefix
source "$here/../../tools/lib/program_folder.sh"
trap stop_everything EXIT

rm -rf "$work"
lay_out "$build" "$work/run" "$clients"
start_program "$work/run"
wintool click "$orvo_title" 选择框2
check '[ "$(wintool checked "$orvo_title" 选择框2)" = 1 ]' "选择框2 ticked"
clicked=$(now_ms)
wintool real-click "$orvo_title" 一键登录
wintool wait-status "$orvo_title" 游戏已登录 300000 || { wintool rows "$orvo_title"; tail -n 20 "$work"/run/records/*; exit 1; }
echo "from the click to $clients rows logged in: $(($(now_ms) - clicked)) ms"
rows=$(wintool rows "$orvo_title")
echo "$rows"
check '[ "$(echo "$rows" | grep -c "我是你爸，千变万化	我是你爸，千变万化")" -eq '"$clients"' ]' "every row masked"
check '! echo "$rows" | grep -q "账号\|密码"' "no account or password in the roster"

# Each client got exactly one login, and every account was entered once.
entered=$(cat "$work"/run/records/*.txt | awk -F'\t' '$3 == "entered" {print $4}' | sort)
check '[ "$(echo "$entered" | wc -l)" -eq '"$clients"' ]' "one login per client: $entered"
check '[ "$(echo "$entered" | sort -u | wc -l)" -eq '"$clients"' ]' "every account once: $entered"
for f in "$work"/run/records/*.txt; do
  check '[ "$(awk -F"\t" "\$3 == \"entered\"" "$f" | wc -l)" -eq 1 ]' "$(basename "$f") logged in once"
done
wintool screenshot "$orvo_title" "$2/login_roster.bmp" || true
wintool close "$orvo_title"
echo "login end-to-end test passed"
