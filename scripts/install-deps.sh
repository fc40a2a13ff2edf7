#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with; skips what is there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-tools-dev libqt6opengl6-dev libgl-dev
  libcups2-dev cups-daemon cups-client
  zlib1g-dev libplist-dev libxml2-dev libcurl4-openssl-dev libsodium-dev libicu-dev libgmp-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 clang clang-format libclang-rt-14-dev
  openprinting-ppds
  fonts-ipafont-gothic
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
