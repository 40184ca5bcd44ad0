#!/usr/bin/env bash
# format.sh [--check] [FILE...]: formats our C++ sources (src, tests, fuzz, bench) with the
# tree's .clang-format, in place. With --check nothing is written: it lists the files that
# formatting would change and exits 1 when there is any.
#
# Only clang-format 14 is accepted: other versions lay out the same options differently,
# so a tree formatted by one would fail the check of another. CLANG_FORMAT names another
# binary of that version.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

check=0
files=()
for arg in "$@"; do
  case $arg in
    --check) check=1 ;;
    -h|--help) sed -n '2,8s/^# \{0,1\}//p' "$0"; exit 0 ;;
    -*) echo "format.sh: unknown option $arg" >&2; exit 2 ;;
    *) files+=("$arg") ;;
  esac
done

tool=${CLANG_FORMAT:-}
if [ -z "$tool" ]; then
  for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null; then tool=$candidate; break; fi
  done
fi
if [ -z "$tool" ] || ! command -v "$tool" >/dev/null; then
  echo "format.sh: clang-format 14 is not installed (scripts/setup.sh installs it)" >&2
  exit 2
fi
version=$("$tool" --version 2>/dev/null | sed -n 's/.*clang-format version \([0-9]*\)\..*/\1/p' || true)
if [ "$version" != 14 ]; then
  echo "format.sh: $tool is version ${version:-unknown}; the tree is formatted with clang-format 14" >&2
  exit 2
fi

cd "$root"
if [ ${#files[@]} -eq 0 ]; then
  # Tracked and new files alike, so a file not yet added is checked too; build trees and
  # other ignored paths are left out.
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
      'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'fuzz/*.cpp' 'fuzz/*.h' 'bench/*.cpp' 'bench/*.h' |
      sort -u | while read -r f; do [ -f "$f" ] && echo "$f"; done)
  else
    mapfile -t files < <(find src tests fuzz bench -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
  fi
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "format.sh: no C++ sources found under $root" >&2
  exit 2
fi

jobs=${QV_JOBS:-4}
if [ $check -eq 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$jobs" "$tool" -i --style=file
  echo "format.sh: ${#files[@]} files formatted"
  exit 0
fi

# One line per file that formatting would change: its name and how many of its lines.
# shellcheck disable=SC2016
report=$(printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$jobs" bash -c '
  formatted=$(mktemp)
  trap "rm -f \"$formatted\"" EXIT
  if ! "$0" --style=file "$1" >"$formatted" 2>&1; then
    echo "$1: clang-format failed: $(head -n 1 "$formatted")"
  elif ! cmp -s "$1" "$formatted"; then
    echo "$1: lines to change: $(diff "$1" "$formatted" | grep -c "^<")"
  fi
' "$tool" | sort)
if [ -n "$report" ]; then
  echo "$report"
  echo "format.sh: $(echo "$report" | wc -l) of ${#files[@]} files are not formatted (scripts/format.sh formats them)"
  exit 1
fi
echo "format.sh: all ${#files[@]} files are formatted"
