#!/usr/bin/env bash
# End to end under Wine, two variants of 一键登录 on simulated clients:
# with 选择框7 ticked every client gets a character with the name stem of
# 编辑框28 plus the row number, the gender of its row and the nation picked
# in 组合框6; and stop-all pressed while clients are launching ends the login
# at the next row. Usage: login_variants_e2e_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2/login_variants
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export ORVO_WINEPREFIX=$work/prefix
source "$here/../../tools/lib/program_folder.sh"
trap stop_everything EXIT
rm -rf "$work"

echo "-- 一键创号: two accounts without a character"
lay_out "$build" "$work/create" 2 "=new"
start_program "$work/create"
wintool set-text "$orvo_title" 编辑框28 勇士
wintool check "$orvo_title" 选择框7 1
check '[ "$(wintool checked "$orvo_title" 选择框7)" = 1 ]' "选择框7 ticked"
# Picked from outside as a user picks it: the workers read the new nation.
wintool select "$orvo_title" 组合框6 魏国
wintool real-click "$orvo_title" 一键登录
created() { cat "$work"/create/records/*.txt 2>/dev/null | awk -F'\t' '$3 == "created" {print $4}' | sort; }
for ((waited = 0; waited < 300; waited += 2)); do
  [ "$(created | wc -l)" -ge 2 ] && break
  sleep 2
done
echo "$(created)"
check '[ "$(created)" = "$(printf "账号1 name=勇士1 gender=male nation=魏国\n账号2 name=勇士2 gender=female nation=魏国")" ]' \
  "each row's character: $(created | tr '\n' ';')"
wintool close "$orvo_title"
stop_everything

echo "-- stop-all while the clients are launching"
lay_out "$build" "$work/stop" 3
start_program "$work/stop"
wintool real-click "$orvo_title" 一键登录
sleep 1
wintool click "$orvo_title" 全部停止
sleep 8
rows=$(wintool rows "$orvo_title")
echo "$rows"
check '[ "$(echo "$rows" | cut -f6 | sort -u)" = "停止" ]' "every row reads 停止"
launched=$(ls "$work"/stop/records | wc -l)
check '[ "$launched" -eq 1 ]' "the login ended at the next row ($launched clients started)"
wintool close "$orvo_title"
echo "login variants end-to-end test passed"
