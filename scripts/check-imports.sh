#!/usr/bin/env bash
# check-imports.sh OBJDUMP PROGRAM EXPECTED: the program imports exactly the DLLs named in
# EXPECTED (one a line, compared without regard to case).
set -euo pipefail
objdump=$1 program=$2 expected=$3
actual=$("$objdump" -p "$program" | awk '/DLL Name:/{print tolower($3)}' | sort -u)
want=$(grep -v '^\s*$' "$expected" | tr 'A-Z' 'a-z' | sort -u)
if [ "$actual" != "$want" ]; then
  echo "Import table of $program differs from $expected:"
  diff <(echo "$want") <(echo "$actual") || true
  exit 1
fi
echo "$(echo "$actual" | wc -l) imported libraries match"
