#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's private prefix.
# CTest uses it as the cross-compiling emulator; the demo and the end-to-end
# tests use it too, each with a prefix of its own (ORVO_WINEPREFIX).
#
# Booting a prefix costs many seconds; copying one a second or two. So one
# prefix is booted per machine and Wine version, under a lock, and left
# untouched as a template (nothing ever runs in it after wineboot); a new
# prefix is a copy of it. The template lives outside the clone
# (ORVO_WINE_TEMPLATE moves it; ORVO_WINE_TEMPLATE=off boots each prefix).
# A folder that exists but was not made here is booted in place, as Wine
# would do, never replaced.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export WINEPREFIX=${ORVO_WINEPREFIX:-$here/../build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
export WINEARCH=win64
mkdir -p "$(dirname "$WINEPREFIX")"

boot() {
  WINEPREFIX=$1 wineboot --init >/dev/null 2>&1 || true
  WINEPREFIX=$1 wineserver --wait || true
}

# The template's folder, named after what the booted prefix depends on.
template_path() {
  local key
  key=$( (wine --version; id -un; echo "${HOME:-} $WINEARCH $WINEDLLOVERRIDES") 2>/dev/null | sha256sum | cut -c1-12)
  echo "${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/orvo/wine-template-$key"
}

# Makes the template when there is none (a failed or interrupted boot leaves
# no template behind: it is booted aside and renamed when done).
ensure_template() {
  local template=$1
  [ -f "$template/.orvo-template" ] && return 0
  mkdir -p "$(dirname "$template")" || return 1
  (
    flock 8
    if [ ! -f "$template/.orvo-template" ]; then
      rm -rf "$template" "$template.new"
      boot "$template.new"
      [ -f "$template.new/system.reg" ] || exit 1
      touch "$template.new/.orvo-template"
      mv -T "$template.new" "$template"
    fi
  ) 8>"$template.lock"
}

# Copies the template into the new prefix (aside, then renamed, so a
# half-copied prefix is never used).
copy_template() {
  local template=$1
  rm -rf "$WINEPREFIX.new"
  cp -a "$template" "$WINEPREFIX.new" && rm -f "$WINEPREFIX.new/.orvo-template" &&
    mv -T "$WINEPREFIX.new" "$WINEPREFIX"
}

(
  flock 9
  if [ ! -f "$WINEPREFIX/.orvo-ready" ]; then
    template=${ORVO_WINE_TEMPLATE:-}
    [ -n "$template" ] || template=$(template_path)
    made=
    # An empty folder (made by a caller) counts as none.
    rmdir "$WINEPREFIX" 2>/dev/null || true
    if [ "$template" != off ] && [ ! -e "$WINEPREFIX" ] && ensure_template "$template"; then
      copy_template "$template" && made=1
    fi
    if [ -z "$made" ]; then
      rm -rf "$WINEPREFIX.new"
      boot "$WINEPREFIX"
    fi
    touch "$WINEPREFIX/.orvo-ready"
  fi
) 9>"$WINEPREFIX.lock"
# No crash debugger: on a display it opens a dialog nobody clicks, and the
# test waits for its time limit; without it a crash ends the program at
# once with a failing exit status, after Wine's "Unhandled ..." line.
exec env WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winedbg.exe=d" wine "$@"
