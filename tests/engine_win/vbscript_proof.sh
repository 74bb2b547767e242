#!/usr/bin/env bash
# The VBScript proof: registers dm.dll with regsvr32, shows the test window,
# runs find_templates.vbs under Wine's cscript, then checks that the click
# and the typed text the script sent reached the window.
#   vbscript_proof.sh DM_DLL ENGINE_TEST_WINDOW_EXE FIND_TEMPLATES_VBS
set -euo pipefail
dll=$1 window_exe=$2 vbs=$3
wine_run=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tools" && pwd)/wine-run.sh
work=$(mktemp -d)
window_pid=
cleanup() {
  if [ -n "$window_pid" ]; then kill "$window_pid" 2>/dev/null || true; wait "$window_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Wine's Z: drive is the Unix root.
winpath() { local p; p=$(realpath -m "$1"); echo "Z:${p//\//\\}"; }

"$wine_run" "$window_exe" --write-standard "$(winpath "$work/templates")"
pictures=(
  --picture "$(winpath "$work/templates/button.bmp")" 100 120
  --picture "$(winpath "$work/templates/icon.bmp")" 640 400
  --picture "$(winpath "$work/templates/corner.bmp")" 1240 774
  --picture "$(winpath "$work/templates/sub/nested.bmp")" 900 60
)
"$wine_run" "$window_exe" --record "$(winpath "$work/record.txt")" --hwnd-file "$(winpath "$work/hwnd.txt")" \
  --title "vbscript proof" "${pictures[@]}" &
window_pid=$!
for _ in $(seq 1 600); do
  [ -s "$work/hwnd.txt" ] && break
  sleep 0.1
done
hwnd=$(tr -d '\r\n' < "$work/hwnd.txt" 2>/dev/null || true)
[ -n "$hwnd" ] || { echo "the test window did not start"; exit 1; }

"$wine_run" regsvr32 /s "$(winpath "$dll")" || { echo "regsvr32 failed ($?)"; exit 1; }
status=0
"$wine_run" cscript //nologo "$(winpath "$vbs")" "$hwnd" "$(winpath "$work/templates")" || status=$?
if [ "$status" -ne 0 ]; then echo "cscript exited with $status"; exit 1; fi

# Posted messages arrive asynchronously; the last character is the sign
# that everything before it was processed.
for _ in $(seq 1 100); do
  grep -q "WM_CHAR 0x006B" "$work/record.txt" 2>/dev/null && break
  sleep 0.1
done
sed -i 's/\r$//' "$work/record.txt"
expect() {
  if grep -qx "$1" "$work/record.txt"; then echo "ok   window received: $1"
  else echo "FAIL window did not receive: $1"; status=1; fi
}
expect "WM_MOUSEMOVE keys=0 x=105 y=125"
expect "WM_LBUTTONDOWN keys=1 x=105 y=125"
expect "WM_LBUTTONUP keys=0 x=105 y=125"
expect "WM_KEYDOWN vk=13 lparam=0x001C0001"
expect "WM_KEYUP vk=13 lparam=0xC01C0001"
expect "WM_CHAR 0x006F"
expect "WM_CHAR 0x006B"
exit $status
