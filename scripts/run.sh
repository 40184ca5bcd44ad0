#!/usr/bin/env bash
# run.sh [FILE]: installs what is missing, builds the program and opens Quorvale under
# Wine, on FILE when given (a Unix or a Windows path), else on its documentation page.
set -euo pipefail
here=$(dirname "$0")
"$here/setup.sh"
source "$here/env.sh"
"$here/build.sh" win32
trap 'qv_stop_display' EXIT
qv_ensure_display
qv_ensure_prefix
qv_wine_env
args=()
if [ $# -gt 0 ]; then
  if [ -e "$1" ]; then args=("$(winepath -w "$(realpath "$1")")"); else args=("$1"); fi
  shift
  args+=("$@")
fi
wine "$QV_INSTALL_DIR/Pellim.exe" "${args[@]+"${args[@]}"}"
