#!/usr/bin/env bash
# bench.sh [PROGRAM...]: runs the native benchmark programs (build/gcc/benchmarks) for
# times, and each case once under callgrind for instruction counts; records everything
# under bench/results/ with the date and commit. Inputs come from ../shared/bench.
# Whole-program benchmarks under Wine are scripts of their own (bench/wine-*.sh), run last.
set -euo pipefail
here=$(dirname "$0")
"$here/setup.sh"
source "$here/env.sh"
"$here/build.sh" gcc

inputs=$QV_BUILD/bench-inputs
if [ ! -f "$inputs/.done" ]; then
  mkdir -p "$inputs"
  (cd "$QV_ROOT" && sh ../shared/bench/make-inputs.sh "$inputs")
  touch "$inputs/.done"
fi
export QV_BENCH_INPUTS=$inputs

commit=$(git -C "$QV_ROOT" rev-parse --short HEAD)
stamp=$(date -u +%Y-%m-%d)
results=$QV_ROOT/bench/results
mkdir -p "$results"

programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
  for p in "$QV_BUILD"/gcc/benchmarks/*; do [ -x "$p" ] && programs+=("$(basename "$p")"); done
fi

for name in "${programs[@]}"; do
  exe=$QV_BUILD/gcc/benchmarks/$name
  out=$results/$stamp-$commit-$name.txt
  {
    echo "# $name, commit $commit, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores"
    echo "## times (Google Benchmark)"
    "$exe" --benchmark_repetitions=${QV_BENCH_REPS:-3} --benchmark_report_aggregates_only=true 2>&1
    echo "## instructions (callgrind, one run of each case; per byte where the case reports bytes)"
    for c in $("$exe" --qv-list); do
      cg=$(mktemp)
      valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$cg" "$exe" --qv-once="$c" >/dev/null 2>&1
      ir=$(callgrind_annotate "$cg" 2>/dev/null | awk '/PROGRAM TOTALS/{print $1}')
      bytes=$("$exe" --qv-bytes="$c" 2>/dev/null || echo 0)
      per=$(echo "${ir//,/} $bytes" | awk '$2 > 0 { printf "%.2f/byte", $1 / $2 }')
      printf '%-40s %15s %s\n' "$c" "$ir" "$per"
      rm -f "$cg"
    done
    # Programs may add figures of their own (memory and the like).
    "$exe" --qv-report 2>/dev/null || true
  } | tee "$out"
done

for s in "$QV_ROOT"/bench/wine-*.sh; do
  [ -x "$s" ] && "$s" "$results/$stamp-$commit-$(basename "$s" .sh).txt"
done
true
