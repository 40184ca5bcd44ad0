#!/usr/bin/env bash
# fuzz.sh [-t SECONDS] [FUZZER...]: fuzzes the libFuzzer targets of the san tree for as
# long as asked (default 300 s each; all targets when none is named). New inputs collect
# in build/san/fuzz-long/<target>; crashes, leaks and time-outs land in
# build/san/fuzz-artifacts/<target>/. Keep every crasher: copy it into the target's
# fuzz/<target>/corpus/ under a name that says what it broke, then fix the code.
set -euo pipefail
here=$(dirname "$0")
source "$here/env.sh"

seconds=300
if [ "${1:-}" = "-t" ]; then seconds=$2; shift 2; fi
"$here/build.sh" san

list=$QV_BUILD/san/fuzzers.list
[ -s "$list" ] || { echo "no fuzz targets in $list" >&2; exit 1; }
wanted=("$@")
status=0
while read -r name corpus; do
  if [ ${#wanted[@]} -gt 0 ] && [[ ! " ${wanted[*]} " =~ " $name " ]]; then continue; fi
  work=$QV_BUILD/san/fuzz-long/$name
  artifacts=$QV_BUILD/san/fuzz-artifacts/$name/
  mkdir -p "$work" "$artifacts"
  echo "== $name for ${seconds}s"
  ( cd "$work" && ASAN_OPTIONS=detect_leaks=1 "$QV_BUILD/san/fuzzers/$name" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts" "$work" "$corpus" ) || status=$?
done < "$list"
ls -1 "$QV_BUILD"/san/fuzz-artifacts/*/ 2>/dev/null | grep -v '^$' || true
exit $status
