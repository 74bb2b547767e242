#!/usr/bin/env bash
# Runs every libFuzzer program (an executable named fuzz_*) of a build
# folder over its committed seed corpus (fuzz/corpus/<program>) and then for
# a short bounded time on inputs of its own, so CI stays quick. Exits
# non-zero when any program finds a crash, a hang or a memory blow-up.
# Usage: tools/fuzz-replay.sh BUILD_DIR
# ORVO_FUZZ_RUNS (default 20000) and ORVO_FUZZ_SECONDS (default 20) bound
# each program's own run.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:?usage: tools/fuzz-replay.sh BUILD_DIR}
runs=${ORVO_FUZZ_RUNS:-20000}
seconds=${ORVO_FUZZ_SECONDS:-20}
mapfile -t programs < <(find "$build" -type f -name 'fuzz_*' -perm -u+x -not -path '*/CMakeFiles/*' | sort)
if [ ${#programs[@]} -eq 0 ]; then
  echo "no fuzz_* programs in $build (configure with the native-fuzz preset)"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for program in "${programs[@]}"; do
  name=$(basename "$program")
  corpus=$here/fuzz/corpus/$name
  mkdir -p "$work/$name" "$work/$name-artifacts"
  echo "== $name"
  # New inputs go to the scratch folder (first); the committed seeds are
  # only read.
  seeds=()
  [ -d "$corpus" ] && seeds=("$corpus")
  if ! "$program" -runs="$runs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$work/$name-artifacts/" -print_final_stats=1 "$work/$name" "${seeds[@]}" \
      >"$work/$name.log" 2>&1; then
    status=1
    tail -n 40 "$work/$name.log"
    for artifact in "$work/$name-artifacts"/*; do
      [ -e "$artifact" ] || continue
      echo "failing input ($artifact):"
      od -A d -t x1 "$artifact" | head -20
    done
  else
    grep -E '^stat::number_of_executed_units|^Done' "$work/$name.log" || true
  fi
done
exit $status
