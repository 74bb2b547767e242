#!/usr/bin/env bash
# Runs a build step that fills one folder from a few input files (the asset
# generator), once per machine: the folder it made is kept in a cache outside
# the clone, keyed by the step's arguments and the contents of its inputs,
# and copied into place while those stay the same. Every build folder and
# every clone on the machine shares it. The step is deterministic: the same
# program on the same inputs makes the same folder, so the copy is what
# running it (and the checks it makes) would give.
#
# Usage: cached-output.sh NAME OUT_DIR INPUT_FILE... -- COMMAND...
# OUT_DIR may appear in COMMAND (it is not part of the key). ORVO_TOOL_CACHE
# overrides the cache folder (default ~/.cache/orvo/tools); ORVO_TOOL_CACHE=off
# runs the step every time.
set -euo pipefail
name=$1 out=$2
shift 2
inputs=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  inputs+=("$1")
  shift
done
[ "${1:-}" = -- ] || { echo "usage: cached-output.sh NAME OUT_DIR INPUT... -- COMMAND..." >&2; exit 2; }
shift

cache=${ORVO_TOOL_CACHE:-${XDG_CACHE_HOME:-${HOME:-/nonexistent}/.cache}/orvo/tools}
if [ "$cache" = off ] || ! mkdir -p "$cache/$name" 2>/dev/null || [ ! -w "$cache/$name" ]; then
  exec "$@"
fi
cache=$cache/$name

# The key: the command with the inputs, the output folder and the clone's
# root named rather than spelled out, and the inputs' contents.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
key=$(
  {
    for arg in "$@"; do
      for i in "${!inputs[@]}"; do
        [ "$arg" = "${inputs[$i]}" ] && arg="@INPUT$i@"
      done
      arg=${arg//"$out"/@OUT@}
      printf '%s\n' "${arg//"$root"/@ROOT@}"
    done
    for input in "${inputs[@]}"; do sha256sum <"$input"; done
  } | sha256sum | cut -c1-16
)
entry=$cache/$key

# A fresh copy (new times, so the build sees it as made now).
take() {
  rm -rf "$out"
  mkdir -p "$(dirname "$out")"
  cp -r "$1" "$out.tmp.$$"
  mv -T "$out.tmp.$$" "$out"
}

if [ -f "$entry/.complete" ]; then
  touch "$entry"
  take "$entry/out"
  echo "$name: taken from the cache ($entry)"
  exit 0
fi

"$@"
if [ -d "$out" ]; then
  work=$(mktemp -d "$cache/.new.XXXXXX")
  if cp -r "$out" "$work/out" && touch "$work/.complete" && mv -T "$work" "$entry" 2>/dev/null; then
    :
  else
    rm -rf "$work"
  fi
fi
# Old entries go; the newest few stay for branches built side by side.
ls -1td "$cache"/*/ 2>/dev/null | tail -n +9 | xargs -r rm -rf
