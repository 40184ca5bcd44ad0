#!/usr/bin/env bash
# setup.sh: installs what a fresh Debian 12 machine lacks to build, run and test Quorvale.
# Safe to repeat; only missing packages are installed. Runs apt as root (through sudo
# when called by another user).
set -euo pipefail
source "$(dirname "$0")/env.sh"

packages=(
  # toolchain
  mingw-w64 g++-mingw-w64-i686-posix cmake ninja-build g++ clang clang-format git
  # Wine, a display, screenshots and input for end-to-end tests
  wine wine32:i386 xvfb x11-utils xdotool imagemagick
  fonts-liberation
  # printing to a PDF queue, checked with poppler
  cups cups-bsd printer-driver-cups-pdf libcups2:i386 poppler-utils emf2svg
  # tests, fuzzing, benchmarks and their peers
  googletest libbenchmark-dev valgrind libstb-dev libz-mingw-w64-dev
  libxml2-dev libgif-dev libgumbo-dev
  # a real XDND drag source for drop tests
  python3 python3-gi gir1.2-gtk-3.0
  # the text fidelity test's reference (w3m) and the packages its pages come from
  w3m bash-doc debian-faq debian-policy debian-reference-en git-doc libxml2-doc
)

missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $QV_SUDO dpkg --add-architecture i386
  need_update=1
fi
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $QV_SUDO apt-get update -q >/dev/null
  $QV_SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >/dev/null
elif [ -n "${need_update:-}" ]; then
  $QV_SUDO apt-get update -q >/dev/null
fi
