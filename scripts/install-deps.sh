#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with; skips what is there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev
  libcups2-dev cups-daemon cups-client
  zlib1g-dev libplist-dev libxml2-dev libcurl4-openssl-dev libsodium-dev libicu-dev libgmp-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 clang clang-format libclang-rt-14-dev
  openprinting-ppds
  fonts-ipafont-gothic
  locales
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

# The number tests also run under a locale with a decimal comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
