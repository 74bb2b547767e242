#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's private prefix.
# CTest uses it as the cross-compiling emulator; the demo and the end-to-end
# tests use it too. The prefix is created once, under a lock, so parallel
# tests do not race on wineboot.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export WINEPREFIX=${ORVO_WINEPREFIX:-$here/../build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
export WINEARCH=win64
mkdir -p "$(dirname "$WINEPREFIX")"
(
  flock 9
  if [ ! -f "$WINEPREFIX/.orvo-ready" ]; then
    wineboot --init >/dev/null 2>&1 || true
    wineserver --wait || true
    touch "$WINEPREFIX/.orvo-ready"
  fi
) 9>"$WINEPREFIX.lock"
exec wine "$@"
