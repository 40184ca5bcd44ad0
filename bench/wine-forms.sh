#!/usr/bin/env bash
# wine-forms.sh [OUT]: form controls as real widgets, under Wine in the viewer host program:
#   a document of 20,000 inputs (each <input> in its own paragraph) from load to first paint,
#   beside its twin with each input replaced by a word about as wide (23 letters of the body
#   font against 20 of the edit's "A" + 5), run in turn in one Wine server;
#   the windows alive under the viewer's panel after the first paint, at most while paging
#   down through the whole document, and at its end.
# Writes the figures to OUT (default: stdout only). Run by scripts/bench.sh, or alone.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/env.sh"
out=${1:-/dev/null}

"$here/../scripts/build.sh" win32 >/dev/null
pages=$QV_BUILD/bench-forms
if [ ! -f "$pages/.done" ]; then
  mkdir -p "$pages"
  {
    echo "<html><body>"
    for i in $(seq 1 20000); do echo "<p><input name=i$i>"; done
    echo "</body></html>"
  } > "$pages/inputs-20000.htm"
  {
    echo "<html><body>"
    for i in $(seq 1 20000); do echo "<p>abcdefghijklmnopqrstuvw"; done
    echo "</body></html>"
  } > "$pages/words-20000.htm"
  touch "$pages/.done"
fi

trap 'qv_stop_wine; qv_stop_display' EXIT
qv_ensure_display
qv_ensure_prefix
qv_start_wine
host=$QV_BUILD/win32/bin/viewer_host.exe
commit=$(git -C "$QV_ROOT" rev-parse --short HEAD)
run() { "$QV_ROOT/scripts/wine-run.sh" "$host" "$@" | tr -d '\r'; }
{
  echo "# wine-forms, commit $commit, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, Wine $(wine --version 2>/dev/null)"
  echo "# viewer host 800x600; times in milliseconds (QueryPerformanceCounter)"
  for rep in 1 2 3 4 5; do
    echo "inputs-20000 run $rep: $(run "Z:$pages/inputs-20000.htm" html)"
    echo "words-20000 run $rep: $(run "Z:$pages/words-20000.htm" html)"
  done
  echo "inputs-20000 scrolled through: $(run "Z:$pages/inputs-20000.htm" html scroll-through)"
  echo "words-20000 scrolled through: $(run "Z:$pages/words-20000.htm" html scroll-through)"
} | tee "$out"
