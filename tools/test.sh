#!/usr/bin/env bash
# The project's test command, for a fresh Debian machine: installs what is
# needed, builds and runs the tests.
#   tools/test.sh         everything (what CI runs): every preset, the native
#                         tests, the sanitizer build, the fuzz replays, the
#                         benchmarks and the Windows tests under Wine
#   tools/test.sh quick   the native debug build and its tests, for every
#                         change (a few minutes)
# Any failing step fails the command. Compilers go through ccache when it is
# there (its folder is outside the clone), the asset generator and the assets
# it makes are made once per machine and Wine prefixes are copies of one
# booted per machine (see tools/lib/build-tool-cached.sh,
# tools/lib/cached-output.sh and tools/wine-run.sh); without those caches
# everything is built and booted here, only slower.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mode=${1:-full}
case $mode in
  full | quick) ;;
  *)
    echo "usage: tools/test.sh [quick]" >&2
    exit 2
    ;;
esac
tools/install-deps.sh

# ccache keeps its objects under the home folder; a machine without one
# uses a system folder rather than failing.
if [ -z "${CCACHE_DIR:-}" ] && [ -z "${HOME:-}" ]; then
  export CCACHE_DIR=/var/cache/orvo-ccache
fi

# From here on every failure is handled by hand: a failing step fails the
# command but the steps that do not need it still run.
set +e

# build PRESET: configures and builds; build/PRESET/.orvo-built says the
# last build there succeeded.
build() {
  rm -f "build/$1/.orvo-built"
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" && touch "build/$1/.orvo-built"
}

# No Wine server of ours outlives the command (one would keep writing to its
# output after the end).
stop_wine() {
  find build -maxdepth 7 -name system.reg -printf '%h\n' 2>/dev/null | while read -r prefix; do
    WINEPREFIX=$PWD/$prefix wineserver -k 2>/dev/null || true
  done || true
}

status=0
# step NAME COMMAND...: runs one step and says how long it took. A failure
# fails the whole command, and the step's exit status is returned so that
# what needs the step is skipped.
step() {
  local name=$1 start=$SECONDS rc=0
  shift
  echo "== $name"
  "$@" || rc=$?
  if [ "$rc" -eq 0 ]; then
    echo "== $name: done in $((SECONDS - start)) s"
  else
    echo "== $name: FAILED (exit $rc) after $((SECONDS - start)) s"
    status=1
  fi
  return "$rc"
}

native_debug() {
  step "build native-debug" build native-debug &&
    step "tests native-debug" ctest --preset native-debug
}

# The native presets and the compile-only win32 one, one after another.
native_lane() {
  native_debug
  step "build native-asan" build native-asan && step "tests native-asan" ctest --preset native-asan
  step "build native-fuzz" build native-fuzz && step "fuzz replay" tools/fuzz-replay.sh build/native-fuzz
  step "build native-release" build native-release
  step "build win32 (compile only)" build win32
  return "$status"
}

# The Windows build and its tests under Wine.
windows_lane() {
  step "build win64" build win64 && step "tests win64" tools/with-display.sh ctest --preset win64
  return "$status"
}

benchmarks() {
  [ -f build/native-release/.orvo-built ] &&
    step "benchmarks native-release" tools/run-benchmarks.sh build/native-release
  [ -f build/win64/.orvo-built ] &&
    step "benchmarks win64" tools/with-display.sh tools/run-benchmarks.sh build/win64
  return "$status"
}

if [ "$mode" = quick ]; then
  native_debug || true
  exit "$status"
fi

# The two lanes run side by side: the Windows tests spend most of their time
# waiting for Wine and for windows, time the native builds fill. The native
# lane runs at a slightly lower priority so the Windows tests, which wait for
# windows with time limits, get the processor first when they need it (not
# much lower: on a machine busy with other work that lane would starve).
# The benchmarks run last, alone, so their figures mean something.
# ORVO_TEST_SERIAL=1 runs the lanes one after the other.
mkdir -p build
windows_log=build/test-windows.log
windows_pid=
stop_all() {
  if [ -n "$windows_pid" ]; then kill -- -"$windows_pid" 2>/dev/null || true; fi
  stop_wine
}
trap stop_all EXIT
trap 'exit 130' INT TERM
if [ "${ORVO_TEST_SERIAL:-0}" = 1 ]; then
  native_lane || true
  windows_lane || true
else
  # A process group of its own, so an interrupted run ends all of it.
  set -m
  windows_lane </dev/null >"$windows_log" 2>&1 &
  windows_pid=$!
  set +m
  echo "== the Windows build and tests run alongside; their output follows at the end"
  (
    renice -n 5 "$BASHPID" >/dev/null 2>&1 || true
    native_lane
  ) || status=1
  windows_status=0
  wait "$windows_pid" || windows_status=$?
  windows_pid=
  echo "== output of the Windows build and tests"
  cat "$windows_log"
  [ "$windows_status" -eq 0 ] || status=1
fi
benchmarks || true
exit "$status"
