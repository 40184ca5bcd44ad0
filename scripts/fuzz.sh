#!/usr/bin/env bash
# fuzz.sh [SECONDS] [TARGET...]: runs the libFuzzer targets of the san tree for longer than
# the test command does (default 300 seconds each; every target in build/san/fuzzers.list
# when none is named). New inputs collect in build/fuzz-long/<target>/ (kept between runs,
# never in the repository); crashes, leaks and time-outs land in build/fuzz-long/artifacts/.
# Exits non-zero when any target found one: reduce it, keep it in the target's corpus/
# under a name that says what it was, and fix the fault.
set -euo pipefail
here=$(dirname "$0")
source "$here/env.sh"
seconds=${1:-300}
[ $# -gt 0 ] && shift
"$here/build.sh" san
list=$QV_BUILD/san/fuzzers.list
out=$QV_BUILD/fuzz-long
mkdir -p "$out/artifacts"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  while read -r name _; do targets+=("$name"); done < "$list"
fi
status=0
for name in "${targets[@]}"; do
  corpus=$(awk -v n="$name" '$1 == n {print $2}' "$list")
  if [ -z "$corpus" ]; then echo "no fuzz target $name" >&2; status=2; continue; fi
  mkdir -p "$out/$name"
  echo "== $name for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1 "$QV_BUILD/san/fuzzers/$name" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$out/artifacts/$name-" \
       "$out/$name" "$corpus" > "$out/$name.log" 2>&1; then
    echo "$name: found a fault; see $out/$name.log and $out/artifacts/" >&2
    status=1
  fi
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units)' "$out/$name.log" | tail -2 || true
done
exit $status
