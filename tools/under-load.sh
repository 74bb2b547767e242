#!/usr/bin/env bash
# Runs a command while a competing load keeps every core busy, the way a PC
# busy with many game clients is: one busy process per core at normal
# priority (stress-ng, or plain shell loops where it cannot be installed).
# The load ends with the command, also when it fails or is interrupted;
# the exit status is the command's.
#   tools/under-load.sh COMMAND [ARGS...]
# ORVO_LOAD_CPUS sets the number of busy processes (default: nproc).
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: tools/under-load.sh COMMAND [ARGS...]" >&2
  exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cpus=${ORVO_LOAD_CPUS:-$(nproc)}
case $cpus in
  '' | *[!0-9]* | 0)
    echo "under-load.sh: ORVO_LOAD_CPUS must be a positive number, not '$cpus'" >&2
    exit 2
    ;;
esac

if ! command -v stress-ng >/dev/null 2>&1; then
  "$here/install-deps.sh" >&2 || echo "under-load.sh: cannot install stress-ng, busy loops of the shell instead" >&2
fi

# The load runs in a process group of its own: a Ctrl-C meant for the
# command does not reach it, and ending the group ends every busy process.
load_group=
stop_load() {
  if [ -n "$load_group" ]; then
    kill -- -"$load_group" 2>/dev/null || true
    wait "$load_group" 2>/dev/null || true
    load_group=
  fi
}
trap stop_load EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

set -m
if command -v stress-ng >/dev/null 2>&1; then
  stress-ng --cpu "$cpus" --quiet >/dev/null 2>&1 &
else
  (
    for _ in $(seq "$cpus"); do
      while :; do :; done &
    done
    wait
  ) &
fi
load_group=$!
set +m
echo "under-load.sh: $cpus busy processes (group $load_group) while: $*" >&2

status=0
"$@" || status=$?
exit "$status"
