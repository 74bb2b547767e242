# Shared by the demo and the end-to-end tests: lays out a program folder as a
# user would have it (orvo.exe with its templates and zk.txt, the settings
# files pointing at an account file and at the simulated game client) and
# starts the program under Wine. Source it; needs ORVO_WINEPREFIX set.

orvo_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
orvo_root=$(cd "$orvo_tools/.." && pwd)
orvo_title="Orvo专用V1.0"

# A Linux path as Wine's Z: drive sees it.
windows_path() { printf 'Z:%s' "$1" | tr '/' '\\'; }

# Writes UTF-8 text to a file as GBK, as the program's files are.
write_gbk() { printf '%s' "$2" | iconv -f UTF-8 -t GBK > "$1"; }

# lay_out BUILD_DIR DEST COUNT [ACCOUNT_SUFFIX [GAME_SCENARIO]]: DEST/app is
# the program's folder, DEST/game the client's; COUNT accounts "账号N=密码N"
# (a suffix such as "=new" marks accounts without a character for the
# simulated server). The clients play GAME_SCENARIO once their launcher
# hands over (default: the login screen, login.scn).
lay_out() {
  local build=$1 dest=$2 count=$3 suffix=${4:-} game=${5:-login.scn}
  rm -rf "$dest"
  mkdir -p "$dest/app" "$dest/game" "$dest/records"
  cp "$build/app/orvo.exe" "$dest/app/"
  cp "$build/tools/wintool/wintool.exe" "$dest/"
  cp -r "$build/assets/." "$dest/app/"
  rm -f "$dest/app/.generated"
  cp "$build/simulator/win/zhengtu.dat" "$dest/game/"
  local accounts="" i
  for ((i = 1; i <= count; i++)); do accounts+="账号$i=密码$i$suffix"$'\r\n'; done
  write_gbk "$dest/accounts.txt" "$accounts"
  cat > "$dest/game/zhengtu.ini" <<INI
assets = $(windows_path "$dest/app")
scenarios = $(windows_path "$orvo_root/simulator/scenarios")
accounts = $(windows_path "$dest/accounts.txt")
game = $game
record = $(windows_path "$dest/records")\\%slot%.txt
INI
  write_gbk "$dest/app/账密.ini" "$(windows_path "$dest/accounts.txt")"
  write_gbk "$dest/app/游戏.ini" "$(windows_path "$dest/game/zhengtu.dat")"
}

wintool() { "$orvo_tools/wine-run.sh" "$orvo_dest/wintool.exe" "$@"; }

# use_cjk_message_font: message boxes of the prefix (ORVO_WINEPREFIX) show
# Chinese in a CJK font instead of empty boxes; once per prefix.
use_cjk_message_font() {
  local marker=$ORVO_WINEPREFIX/.orvo-cjk-message-font
  [ -f "$marker" ] && return 0
  "$orvo_tools/wine-run.sh" regedit /S "$(windows_path "$orvo_tools/lib/cjk_message_font.reg")" >/dev/null 2>&1 &&
    touch "$marker"
}

# start_program DEST: starts orvo.exe in DEST/app and waits for its window,
# provisioning the engine first when the prefix does not have it yet.
start_program() {
  orvo_dest=$1
  use_cjk_message_font || echo "could not set a CJK font for message boxes" >&2
  local attempt
  for attempt in 1 2; do
    (cd "$orvo_dest/app" && exec "$orvo_tools/wine-run.sh" orvo.exe) &
    orvo_pid=$!
    local waited=0
    while ((waited < 240)); do
      if wintool wait "$orvo_title" 100 >/dev/null 2>&1; then return 0; fi
      if wintool wait "初始化..." 100 >/dev/null 2>&1; then
        echo "first start in this prefix: $(wintool message "初始化...")"
        wintool dismiss "初始化..."
        wait "$orvo_pid" || true
        continue 2
      fi
      sleep 0.5
      waited=$((waited + 1))
    done
    echo "the program did not open its window" >&2
    return 1
  done
  echo "the engine could not be provisioned" >&2
  return 1
}

stop_everything() { WINEPREFIX=$ORVO_WINEPREFIX wineserver -k 2>/dev/null || true; }

# The status cells of the roster, one per line.
roster_statuses() { wintool rows "$orvo_title" | cut -f6; }

# program_ended SECONDS: true when orvo.exe ends within SECONDS.
program_ended() {
  local waited
  for ((waited = 0; waited < $1 * 10; waited++)); do
    kill -0 "$orvo_pid" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# For the end-to-end tests.
# fail MESSAGE: ends the test with MESSAGE and the roster, if the program
# still shows one.
fail() {
  echo "FAILED: $1"
  if [ -n "${orvo_dest:-}" ]; then wintool rows "${orvo_title:-}" 2>/dev/null || true; fi
  exit 1
}

# check CONDITION MESSAGE: fails the test with MESSAGE unless the shell
# expression CONDITION holds.
check() { eval "$1" || fail "$2"; }

# wait_for CONDITION SECONDS: polls the shell expression CONDITION twice a
# second until it holds (true) or SECONDS have passed (false).
wait_for() {
  local deadline=$((SECONDS + $2))
  until eval "$1"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.5
  done
}

# events KIND: the detail of every event of that kind the clients recorded.
events() { cat "$orvo_dest"/records/*.txt 2>/dev/null | awk -F'\t' -v kind="$1" '$3 == kind {print $4}'; }
