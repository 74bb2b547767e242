#!/usr/bin/env bash
# Runs a command with an X display: the current one, or a private Xvfb.
set -euo pipefail
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi
# Room for several 1280x800 game windows side by side below the 1920x1080
# area the launcher and taskbar steps use: under Wine a window is captured
# from the screen, so none may cover another.
exec xvfb-run -a -s "-screen 0 4000x3600x24" "$@"
