#!/usr/bin/env bash
# check-exports.sh OBJDUMP DLL EXPECTED: the DLL exports exactly the names in EXPECTED.
set -euo pipefail
objdump=$1 dll=$2 expected=$3
actual=$("$objdump" -p "$dll" | awk '/\[Ordinal\/Name Pointer\] Table/{t=1;next} t&&/^\t\[/{print $NF;next} t&&!/^\t/{t=0}' | sort)
want=$(grep -v '^\s*$' "$expected" | sort)
if [ "$actual" != "$want" ]; then
  echo "Export table of $dll differs from $expected:"
  diff <(echo "$want") <(echo "$actual") || true
  exit 1
fi
echo "$(echo "$actual" | wc -l) exports match"
