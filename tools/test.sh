#!/usr/bin/env bash
# One command for a fresh Debian machine: installs what is needed, builds
# every preset and runs every test, natively and under Wine.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tools/install-deps.sh

build() { cmake --preset "$1" >/dev/null && cmake --build --preset "$1"; }

# No Wine server of ours outlives the command (one would keep writing to its
# output after the end).
stop_wine() {
  find build -maxdepth 7 -name system.reg -printf '%h\n' 2>/dev/null | while read -r prefix; do
    WINEPREFIX=$PWD/$prefix wineserver -k 2>/dev/null || true
  done || true
}
trap stop_wine EXIT

status=0
run() { echo "== $*"; "$@" || status=1; }

build native-debug
run ctest --preset native-debug

build native-asan
run ctest --preset native-asan

build native-fuzz
run tools/fuzz-replay.sh build/native-fuzz

build native-release
run tools/run-benchmarks.sh build/native-release

build win32
build win64
run tools/with-display.sh ctest --preset win64
run tools/with-display.sh tools/run-benchmarks.sh build/win64

exit $status
