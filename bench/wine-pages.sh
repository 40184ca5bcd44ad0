#!/usr/bin/env bash
# wine-pages.sh [OUT]: page files under Wine, in the page files host (a viewer rendering a
# document to enhanced-metafile page files on GDI, as the print command does), beside the
# Debian peers turning the same inputs into PDF in the same run:
#   html-1m.html, html-10m.html  against wkhtmltopdf
#   text-10m.txt                 against enscript followed by ghostscript (pdfwrite)
#   a text of 100 and of 10,000 pages: the peak working set of each beside its model
# Throughput is bytes of input per second of rendering (the host's render_ms; the peers'
# whole run). Writes the figures to OUT (default: stdout only).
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
for tool in wkhtmltopdf enscript gs; do
  command -v $tool >/dev/null || { echo "wine-pages.sh: $tool is missing (apt-get install wkhtmltopdf enscript ghostscript)" >&2; exit 1; }
done

# Texts of a known number of lines: 64 lines of the text viewer's font fill a page.
work=$QV_BUILD/bench-pages
mkdir -p "$work/files"
for pages in 100 10000; do
  f=$work/text-${pages}p.txt
  [ -s "$f" ] || awk -v n=$((pages * 64)) 'BEGIN { for (i = 1; i <= n; i++) printf "Line %d of the long text, with words enough to look like prose.\r\n", i }' > "$f"
done

trap 'qv_stop_wine; qv_stop_display' EXIT
qv_ensure_display
qv_ensure_prefix
qv_start_wine
host=$QV_BUILD/win32/bin/page_files_host.exe
commit=$(git -C "$QV_ROOT" rev-parse --short HEAD)
folder="Z:$work/files/"
run() { "$QV_ROOT/scripts/wine-run.sh" "$host" "Z:$1" "$2" "${folder//\//\\}" | tr -d '\r'; }
seconds() { local s=$(date +%s.%N); "$@" >/dev/null 2>&1; echo "$(date +%s.%N) - $s" | bc; }
rate() { echo "scale=0; $1 / $2" | bc; }  # bytes per second
{
  echo "# wine-pages, commit $commit, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, Wine $(wine --version 2>/dev/null)"
  echo "# page files: A4 at 96 pixels an inch less the portrait margins (759 by 1060 pixels); times in ms"
  for input in html-1m.html html-10m.html text-10m.txt; do
    kind=html; [ "${input##*.}" = txt ] && kind=text
    bytes=$(stat -c %s "$inputs/$input")
    for rep in 1 2 3; do
      line=$(run "$inputs/$input" $kind)
      ms=$(sed -n 's/.*render_ms=\([0-9.]*\).*/\1/p' <<<"$line")
      echo "$input run $rep: $line bytes_per_s=$(rate "$bytes * 1000" "$ms")"
    done
    reps=3; [ $input = html-10m.html ] && reps=1
    for rep in $(seq 1 $reps); do
      if [ $kind = html ]; then
        s=$(seconds wkhtmltopdf -q "$inputs/$input" "$work/peer.pdf")
        echo "$input wkhtmltopdf run $rep: seconds=$s pages=$(pdfinfo "$work/peer.pdf" | awk '/^Pages:/ {print $2}') bytes_per_s=$(rate "$bytes" "$s")"
      else
        s=$(seconds sh -c "enscript -q -B -p - '$inputs/$input' | gs -q -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile='$work/peer.pdf' -")
        echo "$input enscript+gs run $rep: seconds=$s pages=$(pdfinfo "$work/peer.pdf" | awk '/^Pages:/ {print $2}') bytes_per_s=$(rate "$bytes" "$s")"
      fi
    done
  done
  for pages in 100 10000; do
    echo "text-${pages}p.txt: $(run "$work/text-${pages}p.txt" text)"
  done
} | tee "$out"
