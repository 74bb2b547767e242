#!/usr/bin/env bash
# Runs every benchmark program (an executable named bench_*) of a build
# folder briefly and prints its results; Windows ones (bench_*.exe) under
# Wine, inside a display. Usage: tools/run-benchmarks.sh BUILD_DIR
# ORVO_BENCH_MIN_TIME (seconds, default 0.05) bounds benchmarks that do not
# fix their own iteration count.
set -euo pipefail
build=${1:?usage: tools/run-benchmarks.sh BUILD_DIR}
min_time=${ORVO_BENCH_MIN_TIME:-0.05}
mapfile -t programs < <(find "$build" -type f -name 'bench_*' -perm -u+x -not -path '*/CMakeFiles/*' | sort)
if [ ${#programs[@]} -eq 0 ]; then
  echo "no bench_* programs in $build (configure with ORVO_BENCHMARKS=ON)"
  exit 0
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
status=0
for program in "${programs[@]}"; do
  echo "== $(basename "$program")"
  case $program in
    # Measurements of the Windows build (no Google Benchmark there) run
    # under Wine and print their own figures and ratios.
    *.exe) "$here/wine-run.sh" "$program" || status=1 ;;
    *) "$program" --benchmark_min_time="$min_time" --benchmark_counters_tabular=true || status=1 ;;
  esac
done
exit $status
