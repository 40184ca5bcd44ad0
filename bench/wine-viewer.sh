#!/usr/bin/env bash
# wine-viewer.sh [OUT]: the viewer control under Wine, in the viewer host program:
#   text-10m.txt from load to first paint, and the median time of one page-down repaint
#   beside the document's layout time (the repaint must stay under 1/100 of it);
#   one page-down and one wheel notch in text-10m.txt and html-10m.html beside the same
#   steps in one-line documents of each kind (the window's own cost) and in the first
#   screens of each document (its first 200 KB of text, 300 KB of HTML: more than the 41
#   page-downs reach, so each step paints a screen of the same content); marking every match
#   of a common word in html-10m.html beside its layout time;
#   html-10m.html from load to first paint;
#   a document with 200 distinct images from load to first paint;
#   for each, the heap the loaded document holds in the 32-bit program (blocks in use on
#   the C runtime's heap, their overhead included) beside the input's size.
# Writes the figures to OUT (default: stdout only). Run by scripts/bench.sh after the
# native benchmarks, or alone.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/env.sh"
out=${1:-/dev/null}

"$here/../scripts/build.sh" win32 >/dev/null
inputs=${QV_BENCH_INPUTS:-$QV_BUILD/bench-inputs}
if [ ! -f "$inputs/.done" ]; then
  mkdir -p "$inputs"
  (cd "$QV_ROOT" && sh ../shared/bench/make-inputs.sh "$inputs" >/dev/null)
  touch "$inputs/.done"
fi

# 200 distinct picture files and a page that shows each once.
images=$QV_BUILD/bench-viewer-images
if [ ! -f "$images/page.htm" ]; then
  mkdir -p "$images"
  {
    echo "<html><body><h1>Two hundred pictures</h1>"
    for i in $(seq 1 200); do
      cp "$inputs/small-64.gif" "$images/pic$i.gif"
      printf '%s' "$i" >> "$images/pic$i.gif"   # bytes after the trailer: a distinct file
      echo "<p>Picture $i <img src=\"pic$i.gif\" width=64 height=64></p>"
    done
    echo "</body></html>"
  } > "$images/page.htm"
fi

trap 'qv_stop_wine; qv_stop_display' EXIT
qv_ensure_display
qv_ensure_prefix
qv_start_wine
host=$QV_BUILD/win32/bin/viewer_host.exe
commit=$(git -C "$QV_ROOT" rev-parse --short HEAD)
run() { "$QV_ROOT/scripts/wine-run.sh" "$host" "$@" | tr -d '\r'; }
{
  echo "# wine-viewer, commit $commit, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, Wine $(wine --version 2>/dev/null)"
  echo "# viewer host 800x600; times in milliseconds (QueryPerformanceCounter)"
  for rep in 1 2 3; do
    echo "text-10m.txt run $rep: $(run "Z:$inputs/text-10m.txt" text repaints 41)"
  done
  for rep in 1 2 3; do
    echo "html-10m.html run $rep: $(run "Z:$inputs/html-10m.html" html)"
  done
  for rep in 1 2 3; do
    echo "200 images run $rep: $(run "Z:$images/page.htm" html)"
  done
  echo "html-1m.html: $(run "Z:$inputs/html-1m.html" html)"
  printf 'one line\r\n' > "$QV_BUILD/bench-one-line.txt"
  printf '<p>one line</p>\n' > "$QV_BUILD/bench-one-line.html"
  head -c 200000 "$inputs/text-10m.txt" > "$QV_BUILD/bench-text-first-200k.txt"
  head -c 300000 "$inputs/html-10m.html" > "$QV_BUILD/bench-html-first-300k.html"
  for rep in 1 2 3; do
    echo "steps one-line.txt run $rep: $(run "Z:$QV_BUILD/bench-one-line.txt" text repaints 41 wheel 41)"
    echo "steps text-10m.txt run $rep: $(run "Z:$inputs/text-10m.txt" text repaints 41 wheel 41)"
    echo "steps text-10m first 200 KB run $rep: $(run "Z:$QV_BUILD/bench-text-first-200k.txt" text repaints 41 wheel 41)"
    echo "steps one-line.html run $rep: $(run "Z:$QV_BUILD/bench-one-line.html" html repaints 41 wheel 41)"
    echo "steps html-10m.html run $rep: $(run "Z:$inputs/html-10m.html" html repaints 41 wheel 41)"
    echo "steps html-10m first 300 KB run $rep: $(run "Z:$QV_BUILD/bench-html-first-300k.html" html repaints 41 wheel 41)"
  done
  for rep in 1 2 3; do
    echo "marking html-10m.html run $rep: $(run "Z:$inputs/html-10m.html" html mark the)"
  done
} | tee "$out"
