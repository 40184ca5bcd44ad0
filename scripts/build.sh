#!/usr/bin/env bash
# build.sh [CONFIG...]: configures (once) and builds the named build trees under build/.
#   gcc    native, host g++, optimised; also builds the benchmarks
#   clang  native, clang++
#   san    native, clang++ with AddressSanitizer and UndefinedBehaviorSanitizer, plus fuzzers
#   win32  mingw-w64 i686: Pellim.exe, VantorDL3.dll, ILDA32.DLL and every test, run under Wine
# With no argument all four are built.
set -euo pipefail
source "$(dirname "$0")/env.sh"

configs=("$@")
[ ${#configs[@]} -gt 0 ] || configs=(gcc clang san win32)
jobs=${QV_JOBS:-$(nproc)}

configure() {
  local name=$1; shift
  local dir=$QV_BUILD/$name
  # Configured every time (it is quick): a layer folder that appeared since the last run is
  # only picked up by a new configure.
  cmake -S "$QV_ROOT" -B "$dir" -G Ninja -DQV_CONFIG="$name" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

for c in "${configs[@]}"; do
  case $c in
    gcc)   configure gcc -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc -DQV_BENCH=ON ;;
    clang) configure clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang ;;
    san)   configure san -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DQV_SANITIZE=ON -DQV_FUZZ=ON ;;
    win32) configure win32 -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$QV_ROOT/cmake/toolchain-mingw32.cmake" ;;
    *) echo "unknown configuration: $c" >&2; exit 2 ;;
  esac
done
